# Cross-building the prebuilt Linux addons with clang against a Debian bullseye sysroot (glibc 2.31,
# libstdc++ 10), which scripts/prebuilds/sysroot.js makes from Debian's packages.
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/linux-bullseye.cmake -DPAVONA_TARGET=x86_64-linux-gnu|aarch64-linux-gnu
#        -DPAVONA_SYSROOT=<sysroot> ...
set(CMAKE_SYSTEM_NAME Linux)
# CMake's compiler checks read this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PAVONA_TARGET PAVONA_SYSROOT)
if(NOT PAVONA_TARGET OR NOT PAVONA_SYSROOT)
  message(FATAL_ERROR "set PAVONA_TARGET (x86_64-linux-gnu or aarch64-linux-gnu) and PAVONA_SYSROOT")
endif()
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${PAVONA_TARGET}")

find_program(CMAKE_CXX_COMPILER NAMES clang++ clang++-14 REQUIRED)
set(CMAKE_CXX_COMPILER_TARGET ${PAVONA_TARGET})
set(CMAKE_SYSROOT ${PAVONA_SYSROOT})
# lld links for any target; the sysroot's own linker scripts (libc.so) name their files relative to it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld")

set(CMAKE_FIND_ROOT_PATH ${PAVONA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
