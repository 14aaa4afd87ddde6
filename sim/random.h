// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The random source of the simulation: PCG32 (XSH-RR output, 64-bit state).
// The algorithm is fixed so that a run can be reproduced on any machine from
// its seed and parameters. Programs seed it once with Seed(S, 54).

#include <cstdint>

namespace orlith
{

class TRandom
{
  public:
    // Stream used by both programs; any seed S then gives one fixed sequence.
    static constexpr uint64_t ProgramStream = 54;

    void Seed(uint64_t initState, uint64_t initSequence)
    {
        State = 0;
        Increment = (initSequence << 1u) | 1u;
        Next();
        State += initState;
        Next();
    }

    // The next raw 32-bit output.
    uint32_t Next()
    {
        const uint64_t old = State;
        State = old * 6364136223846793005ULL + Increment;
        const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<uint32_t>(old >> 59u);
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }

    // A uniform integer from 0 to n - 1 (multiply-shift, one draw per call).
    // n must be positive.
    int32_t Random(int32_t n)
    {
        const uint64_t product = uint64_t{Next()} * static_cast<uint64_t>(n);
        return static_cast<int32_t>(product >> 32u);
    }

    uint64_t State = 0;
    uint64_t Increment = 0;
};

} // namespace orlith
