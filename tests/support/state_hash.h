// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Hashes of simulation results for golden values and for comparing two runs.

#include "render/raster.h"
#include "sim/state.h"

#include <bit>
#include <cstdint>

namespace orlith
{

// FNV-1a over 64-bit values, each fed as its eight bytes, lowest first.
class TFnv1a
{
  public:
    void Mix(uint64_t value)
    {
        for (int shift = 0; shift < 64; shift += 8)
        {
            Hash ^= (value >> shift) & 0xffu;
            Hash *= 1099511628211ULL;
        }
    }
    void Mix(double value) { Mix(std::bit_cast<uint64_t>(value)); }
    void Mix(int32_t value) { Mix(static_cast<uint64_t>(value)); }

    uint64_t Value() const { return Hash; }

  private:
    uint64_t Hash = 14695981039346656037ULL;
};

// Everything a run changes except StartTime: CycleCount, CollisionCount,
// Running, the random source's state, and every field of the records in use,
// flux points first.
uint64_t RunHash(const SimulationState& state);

// Every byte of a picture, row by row.
uint64_t RasterHash(const TRaster& raster);

} // namespace orlith
