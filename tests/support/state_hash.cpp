// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/support/state_hash.h"

namespace orlith
{
namespace
{

void MixPool(TFnv1a& hash, const TGranulePool& pool, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const TGranule p = pool[static_cast<std::size_t>(i)];
        for (double value : {p.Z, p.X, p.Y, p.Theta, p.Heading, p.VZ, p.VX, p.VY})
            hash.Mix(value);
        for (int32_t value : {p.PixZ, p.PixX, p.PixY, p.Contact})
            hash.Mix(value);
    }
}

} // namespace

uint64_t RunHash(const SimulationState& state)
{
    TFnv1a hash;
    hash.Mix(state.CycleCount);
    hash.Mix(static_cast<uint64_t>(state.CollisionCount));
    hash.Mix(static_cast<uint64_t>(state.Running));
    hash.Mix(state.Random.State);
    MixPool(hash, state.FluxPool, state.FluxCount);
    MixPool(hash, state.GranulePool, state.FreeCount);
    return hash.Value();
}

uint64_t RasterHash(const TRaster& raster)
{
    TFnv1a hash;
    const uint8_t* bytes = raster.Data();
    const auto size =
        static_cast<std::size_t>(raster.Stride()) * static_cast<std::size_t>(raster.Height());
    for (std::size_t i = 0; i < size; ++i)
        hash.Mix(static_cast<uint64_t>(bytes[i]));
    return hash.Value();
}

} // namespace orlith
