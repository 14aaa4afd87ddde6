// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// A redraw runs every tenth cycle of a run and must not allocate, nor must
// the parts of a density sample, which may run on helper threads. This test
// binary counts every allocation made through operator new.

#include "render/density_map.h"
#include "render/field_renderer.h"
#include "render/pictures/pictures.h"
#include "sim/bodies.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <new>

namespace
{
std::atomic<long> Allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    ++Allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// Not inlined: g++ would then see free() on what operator new returned and
// warn of a mismatch, not knowing that this operator new takes it from malloc.
[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace orlith
{
namespace
{

TEST(RedrawAllocationTest, RedrawAllocatesNothing)
{
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    state->ParticleKind = KindElectron;
    LayOutBodies(*state, KindElectron);
    state->FreeCount = 1000;
    state->FluxCount = 100;
    state->FluxShown = 100;
    for (int32_t i = 0; i < 1000; ++i)
        state->GranulePool[static_cast<std::size_t>(i)] = {7.0, 0.01 * i, 0.005 * i, 0, 0, 0,
                                                           0,   0,        0,         0, 0, 0};
    for (int32_t i = 0; i < 100; ++i)
        state->FluxPool[static_cast<std::size_t>(i)] = {
            7.0, 2.0, 3.0 + 0.04 * i, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    TPictures pictures = MakePictures();
    TRaster field(1000, 1000);
    TFieldRenderer renderer(*state, field, pictures.part1, pictures.part2, [] {});
    renderer.PrepareSprites();
    TWorkTeam team(2);

    const long before = Allocations.load();
    renderer.RedrawField();
    for (int32_t i = 0; i < 1000; ++i)
        state->GranulePool[static_cast<std::size_t>(i)].X += 0.05;
    renderer.RedrawField();
    renderer.RedrawField(team);
    renderer.DrawBodySprites();
    EXPECT_EQ(Allocations.load() - before, 0);
}

// Two parts count the same cell, which wraps its 16-bit counts every few
// samples: the wrapped cells are noted in room made before the parts run.
TEST(RedrawAllocationTest, DensitySamplePartsAllocateNothing)
{
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    state->FreeCount = 2 * TWorkTeam::MinimumPart;
    for (int32_t i = 0; i < state->FreeCount; ++i)
        state->GranulePool[static_cast<std::size_t>(i)] = {5.0, 5.0, 5.0, 0, 0, 0,
                                                           0,   0,   0,   0, 0, 0};
    TDensityMap map;
    TWorkTeam team(2, TResting::Never);
    ASSERT_EQ(team.PartsFor(state->FreeCount), 2);
    map.Sample(*state, team);

    const long before = Allocations.load();
    constexpr int Samples = 20;
    for (int sample = 1; sample < Samples; ++sample)
        map.Sample(*state, team);
    EXPECT_EQ(Allocations.load() - before, 0);
    const auto column = static_cast<int32_t>(5.0 * map.Size() / state->WorldWidth);
    const int32_t row =
        map.Size() - 1 - static_cast<int32_t>(5.0 * map.Size() / state->WorldHeight);
    EXPECT_EQ(map.Count(column, row), uint64_t{Samples} * static_cast<uint64_t>(state->FreeCount));
}

} // namespace
} // namespace orlith
