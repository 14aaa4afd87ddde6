// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The fast engine against the reference cycle: after the same cycles from the
// same scene, every record, counter, the random source and every pixel of the
// field must be the same, bit for bit.

#include "sim/bodies.h"
#include "sim/engine.h"
#include "tests/support/drawn_scene.h"
#include "tests/support/fixed_clock_host.h"
#include "tests/support/reference_run.h"
#include "tests/support/scenes.h"
#include "tests/support/state_hash.h"
#include "tests/support/test_scale.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace orlith
{
namespace
{

const std::atomic<bool> NoStop{false};

// Every field of both pools (records beyond the counts included), the
// counters, the parameters and the random source.
void ExpectSameState(const SimulationState& fast, const SimulationState& reference)
{
    EXPECT_EQ(fast.CycleCount, reference.CycleCount);
    EXPECT_EQ(fast.CollisionCount, reference.CollisionCount);
    EXPECT_EQ(fast.FluxShown, reference.FluxShown);
    EXPECT_EQ(fast.Running, reference.Running);
    EXPECT_EQ(fast.StartTime, reference.StartTime);
    EXPECT_EQ(fast.Random.State, reference.Random.State);
    const auto samePool = [](const TGranulePool& a, const TGranulePool& b)
    { return std::memcmp(&a, &b, sizeof(TGranulePool)) == 0; };
    EXPECT_TRUE(samePool(fast.GranulePool, reference.GranulePool));
    EXPECT_TRUE(samePool(fast.FluxPool, reference.FluxPool));
    EXPECT_EQ(RunHash(fast), RunHash(reference));
}

struct SceneCase
{
    const char* name;
    int32_t free;
    int32_t flux;
    const char* diameter;
    const char* step;
    int64_t cycles;
    bool noGranules; // FreeCount set to 0 after the setup: flux only
};

// Small and large Diameter and Step, 50000 points, few points, flux only.
const SceneCase SceneCases[] = {
    {"Default", 20000, 500, "0.01", "0.002", 1000, false},
    {"FullPools", 49000, 1000, "0.01", "0.002", 200, false},
    {"LargeDiameterLargeStep", 2000, 1000, "0.05", "0.025", 2000, false},
    {"SmallDiameterSmallStep", 5000, 1000, "0.005", "0.00025", 1500, false},
    {"LargeDiameterSmallStep", 3000, 300, "0.05", "0.0025", 1500, false},
    {"FewPoints", 1000, 100, "0.02", "0.004", 3000, false},
    {"FluxOnly", 1000, 1000, "0.01", "0.005", 3000, true},
};

using CrossCheckParam = std::tuple<uint8_t, SceneCase>;

class FastEngineCrossCheck : public testing::TestWithParam<CrossCheckParam>
{
};

// Runs the same drawn scene through both engines; the fast one in three
// runs (a run starts afresh, as after Stop and Start), the reference in one.
void CrossCheck(uint8_t kind, const SceneCase& c, uint64_t seed)
{
    DrawnScene fast(kind, seed, c.free, c.flux, ColorBlack, c.diameter, c.step);
    DrawnScene reference(kind, seed, c.free, c.flux, ColorBlack, c.diameter, c.step);
    if (c.noGranules)
    {
        fast.State->FreeCount = 0;
        reference.State->FreeCount = 0;
    }
    FixedClockHost fastHost([&](TWorkTeam& team) { fast.Renderer.RedrawField(team); });
    FixedClockHost referenceHost([&](TWorkTeam& team) { reference.Renderer.RedrawField(team); });

    const int64_t first = c.cycles / 3;
    ASSERT_EQ(RunCycles(*fast.State, fastHost, first, NoStop), first);
    ASSERT_EQ(RunCycles(*fast.State, fastHost, 1, NoStop), 1);
    ASSERT_EQ(RunCycles(*fast.State, fastHost, c.cycles - first - 1, NoStop), c.cycles - first - 1);
    ASSERT_EQ(RunReferenceCycles(*reference.State, referenceHost, c.cycles), c.cycles);

    ExpectSameState(*fast.State, *reference.State);
    EXPECT_EQ(RasterHash(fast.Field), RasterHash(reference.Field));
    // Flux points of the meson and the proton never collide.
    if (!c.noGranules || kind <= KindElectron)
    {
        EXPECT_GT(reference.State->CollisionCount, 0);
    }
}

TEST_P(FastEngineCrossCheck, SameStateAndPictureAsTheReference)
{
    const auto& [kind, scene] = GetParam();
    CrossCheck(kind, scene, 20261214);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, FastEngineCrossCheck,
                         testing::Combine(testing::Values(KindPositron, KindElectron, KindMeson,
                                                          KindProton),
                                          testing::ValuesIn(SceneCases)),
                         [](const testing::TestParamInfo<CrossCheckParam>& info)
                         {
                             return std::string(std::get<1>(info.param).name) + "Kind" +
                                    std::to_string(std::get<0>(info.param));
                         });

// Each vector unit Highway compiled for and this CPU has, against the
// reference: a change that holds on the widest unit only would show here.
TEST(FastEngineTargets, EveryTargetOfThisMachineMatchesTheReference)
{
    const std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_FALSE(targets.empty());
    for (const int64_t target : targets)
    {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        for (uint8_t kind : {KindPositron, KindProton})
            CrossCheck(kind, {"Target", 3001, 700, "0.01", "0.002", 300, false}, 77);
    }
    hwy::SetSupportedTargetsForTest(0);
}

// Threads share the moves of a cycle, the collision rules of the points
// away from the walls and the redraws; the wall re-entries are settled in
// pool order on the caller, so any number of threads gives the reference's
// state and picture (with the flux points drawn or not).
class FastEngineThreads : public testing::TestWithParam<uint8_t>
{
};

TEST_P(FastEngineThreads, AnyNumberOfThreadsGivesTheReferenceState)
{
    DrawnScene reference(GetParam(), 5, 49000, 1000);
    FixedClockHost referenceHost([&](TWorkTeam& team) { reference.Renderer.RedrawField(team); });
    ASSERT_EQ(RunReferenceCycles(*reference.State, referenceHost, 120), 120);
    for (int threads : {1, 2, 3, 8})
    {
        SCOPED_TRACE(threads);
        DrawnScene fast(GetParam(), 5, 49000, 1000);
        FixedClockHost host([&](TWorkTeam& team) { fast.Renderer.RedrawField(team); });
        ASSERT_EQ(RunCycles(*fast.State, host, 120, NoStop, TEngineOptions{threads}), 120);
        ExpectSameState(*fast.State, *reference.State);
        EXPECT_EQ(RasterHash(fast.Field), RasterHash(reference.Field));
    }
}

INSTANTIATE_TEST_SUITE_P(PositronAndProton, FastEngineThreads,
                         testing::Values(KindPositron, KindProton));

// Points placed by hand where one rounding decides: on and next to the wall
// thresholds, on the circles that bound the contact zones and next to them,
// on the straight limits of the zones, and past a corner. 41 points, so that
// full vectors and a remainder are both used.
class ThresholdPoints : public testing::TestWithParam<uint8_t>
{
};

void AddPoint(SimulationState& state, double x, double y, double heading)
{
    const auto i = static_cast<std::size_t>(state.FreeCount++);
    TGranule point = PointAt(x, y, heading);
    point.Z = 7.0;
    point.Theta = std::numbers::pi / 2;
    state.GranulePool[i] = point;
}

// Points that land exactly on `value` (and one and two units in the last
// place beside it) along X after one move to the right, at height y.
void AddAcross(SimulationState& state, double value, double y)
{
    for (int ulps = -2; ulps <= 2; ++ulps)
    {
        double x = value;
        for (int k = 0; k < std::abs(ulps); ++k)
            x = std::nextafter(x, ulps < 0 ? -1e9 : 1e9);
        AddPoint(state, x - state.Step, y, std::numbers::pi / 2);
    }
}

TEST_P(ThresholdPoints, FastEngineMatchesTheReference)
{
    const uint8_t kind = GetParam();
    auto fast = BodiesOnly(kind);
    SimulationState& s = *fast;
    s.FreeCount = 0;
    const double wallLow = s.Diameter / 2 + s.Step;
    const double wallHigh = 10 - s.Diameter / 2 - s.Step;
    AddAcross(s, wallLow, 5.0);
    AddAcross(s, wallHigh, 5.0);
    // Past the lower left corner, heading down and left.
    AddPoint(s, wallLow + s.Step / 2, wallLow + s.Step / 2, 5 * std::numbers::pi / 4);
    // The lens zones: radius plus Step from each centre, and the centre line
    // plus Step.
    const double reach = s.LensRadius + s.Step;
    AddAcross(s, s.Lens1Left.X + reach, s.Lens1Left.Y);
    AddAcross(s, s.Lens1Right.X - reach, s.Lens1Right.Y);
    AddAcross(s, s.Lens1Left.X + 0.8 * s.LensRadius + s.Step, s.Lens1Left.Y + 0.5);
    // The biconcave zones: radius less Step from each centre, and the limits.
    const double inner = s.CaveRadius - s.Step;
    AddAcross(s, s.CaveLeft.X + inner, s.CaveLeft.Y);
    AddAcross(s, s.CaveRight.X - inner, s.CaveRight.Y + 1);
    AddAcross(s, s.CaveLeft.X + 1.05 * s.CaveRadius, s.CaveLeft.Y + 2);
    ASSERT_EQ(s.FreeCount, 41);

    auto reference = std::make_unique<SimulationState>(s);
    FixedClockHost host;
    ASSERT_EQ(RunCycles(*fast, host, 40, NoStop), 40);
    ASSERT_EQ(RunReferenceCycles(*reference, host, 40), 40);
    ExpectSameState(*fast, *reference);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, ThresholdPoints,
                         testing::Values(KindPositron, KindElectron, KindMeson, KindProton));

// A heading that differs from the one the stored velocity was computed for
// by one bit, or by its sign only (-0 and +0): the next move must use the
// velocity of the heading as it is.
TEST(FastEngineVelocity, ComesFromTheHeadingNotFromTheStoredVelocity)
{
    auto fast = BodiesOnly(KindPositron);
    const double headings[] = {0.0, -0.0, 1.0, std::nextafter(1.0, 2.0), std::numbers::pi / 2};
    for (double heading : headings)
    {
        AddPoint(*fast, 8.5, 1.0 + fast->FreeCount * 0.5, heading);
        // A stale velocity, as a scene setup leaves it for the flux (VY 0).
        fast->GranulePool.VX[static_cast<std::size_t>(fast->FreeCount - 1)] = fast->Step;
        fast->GranulePool.VY[static_cast<std::size_t>(fast->FreeCount - 1)] = 0;
    }
    auto reference = std::make_unique<SimulationState>(*fast);
    FixedClockHost host;
    ASSERT_EQ(RunCycles(*fast, host, 3, NoStop), 3);
    ASSERT_EQ(RunReferenceCycles(*reference, host, 3), 3);
    ExpectSameState(*fast, *reference);
}

// Points whose contact decision depends on whether dx * dx + dy * dy is
// rounded after the multiplication: with a fused multiply-add the distance
// test of the lens zone goes the other way. The count must be the one of
// separate operations, which the whole project is built for.
struct FusedCase
{
    double x;
    double y;              // before the move; heading 0 moves it up by Step
    int64_t separateCount; // collisions counted with separate operations
};

class FusedMultiplyAdd : public testing::TestWithParam<FusedCase>
{
};

TEST_P(FusedMultiplyAdd, ContactIsDecidedWithSeparateOperations)
{
    const FusedCase& c = GetParam();
    auto state = BodiesOnly(KindPositron);
    const double y = c.y + state->Step;
    const double dx = c.x - state->Lens1Left.X;
    const double dy = y - state->Lens1Left.Y;
    const double reach = state->LensRadius + state->Step;
    // The case is sensitive: fused and separate operations disagree here.
    const volatile double dx2 = dx * dx;
    const volatile double dy2 = dy * dy;
    const bool separate = std::sqrt(dx2 + dy2) < reach;
    const bool fused = std::sqrt(std::fma(dx, dx, dy * dy)) < reach;
    ASSERT_NE(separate, fused);
    ASSERT_EQ(separate, c.separateCount > 0);

    // 32 copies, so that the vector filter sees full vectors of them.
    for (int i = 0; i < 32; ++i)
        AddPoint(*state, c.x, c.y, 0.0);
    FixedClockHost host;
    ASSERT_EQ(RunCycles(*state, host, 1, NoStop), 1);
    EXPECT_EQ(state->CollisionCount, 32 * c.separateCount);
}

INSTANTIATE_TEST_SUITE_P(LensFaceA, FusedMultiplyAdd,
                         testing::Values(FusedCase{5.3886100000830641, 6.1096016676115283, 1},
                                         FusedCase{5.067957416648186, 6.7071489664775301, 0},
                                         FusedCase{5.2701358695362313, 6.3699979731092871, 1},
                                         FusedCase{5.2144882172295874, 6.4732814517805242, 0}));

} // namespace
} // namespace orlith

namespace orlith
{
namespace
{

// The state and the picture after 2000 cycles of full pools, seed 2026: a
// change of compiler, library or engine that moves one rounding shows here.
// The values are those of the reference cycle (and of the engine before the
// fast one; the counts match the headless tool's --json of that time). They
// are checked on every vector unit Highway compiled for and this CPU has,
// so that a machine with another unit gives the same run. The scaled-down
// suites (ORLITH_TEST_SCALE below 1: the sanitizers) take the widest only:
// under the sanitizers the plainest, Highway's emulated unit, takes about
// forty times as long, and FastEngineTargets still holds every unit to the
// reference there.
struct GoldenRun
{
    uint8_t kind;
    int64_t collisions;
    uint64_t run;
    uint64_t raster;
};

std::vector<int64_t> GoldenTargets()
{
    std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    if (test::TestScale() < 1 && targets.size() > 1)
        targets = {targets.front()};
    return targets;
}

class GoldenRunHash : public testing::TestWithParam<GoldenRun>
{
  protected:
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

TEST_P(GoldenRunHash, FullRunGivesTheKnownStateAndPictureOnEveryVectorUnit)
{
    const GoldenRun& golden = GetParam();
    const std::vector<int64_t> targets = GoldenTargets();
    ASSERT_FALSE(targets.empty());
    for (const int64_t target : targets)
    {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        DrawnScene scene(golden.kind, 2026, 49000, 1000);
        FixedClockHost host([&](TWorkTeam& team) { scene.Renderer.RedrawField(team); });
        ASSERT_EQ(RunCycles(*scene.State, host, 2000, NoStop), 2000);
        EXPECT_EQ(scene.State->CollisionCount, golden.collisions);
        EXPECT_EQ(RunHash(*scene.State), golden.run) << std::hex << RunHash(*scene.State);
        EXPECT_EQ(RasterHash(scene.Field), golden.raster) << std::hex << RasterHash(scene.Field);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, GoldenRunHash,
    testing::Values(GoldenRun{KindPositron, 7216, 0x5507acc7d5dc5d1aULL, 0xf1e00992988f13a9ULL},
                    GoldenRun{KindElectron, 12721, 0x7154e4ea455e227bULL, 0xde2913d79596a832ULL},
                    GoldenRun{KindMeson, 19851, 0x52633e9d3e67430eULL, 0xf8167ce1ef1991deULL},
                    GoldenRun{KindProton, 26075, 0x28d4a01a352f4229ULL, 0xcc0fefa8ede512feULL}));

} // namespace
} // namespace orlith
