# The WebAssembly build of the addon (toolchain cmake/wasm32-wasi.cmake): a reactor module that emnapi's
# runtime instantiates, with Node-API imported from JavaScript (libemnapi.a of the npm package emnapi) and
# the C++ library linked in.
set(PAVONA_EMNAPI_LIBRARY_DIR "" CACHE PATH "lib/wasm32-wasi folder of the npm package emnapi")

# The C stack: the deepest layout the WebAssembly build allows (kMaxLayoutDepth) runs on the caller's
# stack, and stack-first places it below the data, so that an overflow faults instead of overwriting them.
set(PAVONA_WASM_STACK_BYTES 8388608)

# Builds `name` as linked/pavona_addon.wasm in `dir` from the sources of the addon; scripts/wasm/build.js
# optimises it into `dir`.
function(pavona_wasm_add_addon name dir)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME pavona_addon SUFFIX ".wasm" RUNTIME_OUTPUT_DIRECTORY ${dir}/linked)
  target_link_directories(${name} PRIVATE ${PAVONA_EMNAPI_LIBRARY_DIR})
  # --strip-debug, not --strip-all: clang runs wasm-opt after the link when it finds it, and wasm-opt needs
  # the target-features section that --strip-all removes.
  target_link_options(${name} PRIVATE -mexec-model=reactor -Wl,--export=napi_register_wasm_v1
                      -Wl,--export=node_api_module_get_api_version_v1 -Wl,--export=malloc -Wl,--export=free
                      -Wl,--export=__stack_pointer -Wl,--import-undefined -Wl,--export-table
                      -Wl,--stack-first -Wl,-z,stack-size=${PAVONA_WASM_STACK_BYTES} -Wl,--strip-debug)
  target_link_libraries(${name} PRIVATE emnapi)
endfunction()
