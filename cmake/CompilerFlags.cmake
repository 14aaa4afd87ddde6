# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

# Flags shared by every target of the project.
#
# Results must be reproducible bit for bit across machines and -march settings:
# no -ffast-math, and no contraction of a*b+c into a fused multiply-add, which
# would round differently from the two separate operations.
add_library(orlith_flags INTERFACE)
target_compile_options(orlith_flags INTERFACE
  -Wall -Wextra -Wpedantic
  -ffp-contract=off)

if(ORLITH_SANITIZE)
  target_compile_options(orlith_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(orlith_flags INTERFACE -fsanitize=address,undefined)
endif()

# The fuzz targets: every library is instrumented for libFuzzer's coverage and
# checked by the sanitizers; only the fuzz executables link libFuzzer's main.
if(ORLITH_BUILD_FUZZERS)
  target_compile_options(orlith_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  target_link_options(orlith_flags INTERFACE -fsanitize=address,undefined)
endif()
