# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

# The header-only parts of the host's Debian packages that the web build
# compiles: Highway (its headers only, with static dispatch: the functions of
# libhwy.so are not there), Boost's Multiprecision and stb. Putting all of
# /usr/include on Emscripten's path would bring the host's C library headers
# in beside Emscripten's own, so a folder in the build tree holds links to
# these trees alone.
set(ORLITH_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${ORLITH_WEB_HEADERS})
foreach(tree IN ITEMS hwy boost stb)
  if(NOT IS_DIRECTORY /usr/include/${tree})
    message(FATAL_ERROR "/usr/include/${tree} is missing: scripts/deps.sh installs it")
  endif()
  file(CREATE_LINK /usr/include/${tree} ${ORLITH_WEB_HEADERS}/${tree} SYMBOLIC)
endforeach()

# The names the native build gets from pkg-config and find_package.
foreach(target IN ITEMS PkgConfig::HWY Boost::headers PkgConfig::STB)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${ORLITH_WEB_HEADERS}
    INTERFACE_INCLUDE_DIRECTORIES ${ORLITH_WEB_HEADERS})
endforeach()

# One Highway target is compiled, so every HWY_DYNAMIC_DISPATCH is a direct
# call of it. Highway's WASM target (Debian's 1.0.3) has no lanes of double,
# in which the kernels compute, so the target is EMU128: 128-bit vectors
# written as plain loops of two doubles, which the compiler turns into
# WebAssembly's 128-bit SIMD (-msimd128) only in part. The move, projection
# and density kernels, where the time goes, use WebAssembly's double lanes
# through sim/wasm_double_lanes.h instead (sim/kernel_lanes.h chooses).
# Additions, multiplications and comparisons give the same bits either way.
set_property(TARGET PkgConfig::HWY PROPERTY INTERFACE_COMPILE_OPTIONS -msimd128)
set_property(TARGET PkgConfig::HWY PROPERTY INTERFACE_COMPILE_DEFINITIONS HWY_COMPILE_ONLY_EMU128)

# What the C++ library of Debian's Emscripten lacks of C++20.
target_compile_options(orlith_flags INTERFACE
  "SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/bit_cast.h"
  "SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/charconv.h")

# Every object is compiled for threads (atomics and bulk memory), so that one
# set of them links into both engines of the page: the one that shares its
# work among up to four threads, where the page may share memory, and the one
# that runs on its worker alone, where it may not (web/CMakeLists.txt).
target_compile_options(orlith_flags INTERFACE -pthread)
