# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

# Cross build for 64-bit Arm Linux on a Debian machine of another
# architecture: Debian's cross compiler (g++-aarch64-linux-gnu) with the arm64
# libraries of Debian's multiarch (libhwy-dev:arm64 and the others of
# ORLITH_AARCH64_PACKAGES in scripts/deps.sh). The programs built run under
# qemu-user, so that ctest runs the tests as on an Arm machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The cross compiler's C library is under /usr/aarch64-linux-gnu; the arm64
# packages install their headers under /usr/include, shared with the
# machine's own, and their libraries, pkg-config files and CMake packages under
# /usr/lib/aarch64-linux-gnu, which the library architecture above selects.
# Programs (pkg-config, help2man) are the machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Debian's wrapper (pkgconf:arm64) reads the arm64 .pc files only.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)

# ctest, the tests' discovery and the build's own helper programs run the
# binaries under qemu-user. The dynamic loader is the multiarch one of
# libc6:arm64 (/lib/ld-linux-aarch64.so.1), which the arm64 libraries above
# need anyway, so the loader and the C library come from one package.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
