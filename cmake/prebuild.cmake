# Link settings of the addons that ship in prebuilds/: the C++ runtime is linked in, so the addon needs no
# libstdc++ of the machine it runs on, and only the Node-API module entry points are exported.
function(pavona_prebuild_link target)
  if(WIN32)
    # The Windows addon links statically anyway (see the addon target); strip its symbols.
    target_link_options(${target} PRIVATE -s)
  else()
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL
                        "-Wl,--version-script=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/addon-exports.map" -s)
  endif()
endfunction()
