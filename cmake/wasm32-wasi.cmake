# Cross-compiling the addon to WebAssembly (wasm32-wasi) with Debian's clang 16: wasi-libc, and libc++ and
# libc++abi for wasm32 (Debian: clang-16 lld-16 wasi-libc libc++-16-dev-wasm32 libc++abi-16-dev-wasm32
# libclang-rt-16-dev-wasm32). Node-API comes from the npm package emnapi (cmake/wasm.cmake).
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DNODE_API_HEADERS_DIR=<emnapi>/include/node ...
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(PAVONA_WASM ON)

find_program(CMAKE_CXX_COMPILER NAMES clang++-16 REQUIRED)
find_program(CMAKE_AR NAMES llvm-ar-16 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-16 REQUIRED)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_WORKS ON)

# Debian's clang puts the host's /usr/include on the wasm32-wasi search path and leaves libc++ off it: the
# standard headers are named one by one.
set(PAVONA_WASI_INCLUDE /usr/include/wasm32-wasi)
set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem ${PAVONA_WASI_INCLUDE}/c++/v1 -isystem ${PAVONA_WASI_INCLUDE} \
-isystem /usr/lib/llvm-16/lib/clang/16/include -fno-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L/usr/lib/wasm32-wasi -Wno-unused-command-line-argument")

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
