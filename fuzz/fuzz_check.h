// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A property that a fuzz target checks: when it does not hold, the input is a
// finding, and libFuzzer keeps it.

#include <cstdio>
#include <cstdlib>

#define ORLITH_FUZZ_CHECK(condition)                                                               \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
