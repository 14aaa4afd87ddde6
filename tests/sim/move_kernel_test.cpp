// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The vector unit that the move kernel reports is the one Highway dispatches
// to: the best target compiled in that this processor supports. And the
// kernel's filter, on every vector unit: a point it does not pick is one that
// the exact rules leave as it is.

#include "sim/bodies.h"
#include "sim/collisions.h"
#include "sim/move_kernel.h"
#include "sim/point_rules.h"
#include "sim/zone_filter.h"
#include "tests/support/scenes.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace orlith
{
namespace
{

TEST(MoveKernelTarget, IsTheBestSupportedTargetCompiledIn)
{
    const int64_t usable = hwy::SupportedTargets() & HWY_TARGETS;
    ASSERT_NE(usable, 0);
    // Highway numbers its targets from the best (lowest bit) to the worst.
    const int64_t best = usable & -usable;
    EXPECT_EQ(MoveKernelTarget(), std::string_view(hwy::TargetName(best)));
    EXPECT_FALSE(MoveKernelTarget().empty());
}

// The places where one rounding decides whether a point is near a wall or in
// a contact zone, for the bodies of a kind: the walls (X and Y, low and high),
// and for each lens its circles' reach from either centre and its straight
// limits on both sides of the centre line, and for the biconcave body its
// circles, its limits and the edges of its band.
struct TThreshold
{
    std::string Name;
    double X;
    double Y;
    bool AlongX; // the coordinate stepped through the threshold
};

std::vector<TThreshold> Thresholds(const SimulationState& s)
{
    const TWallLimits walls = WallLimits(s);
    std::vector<TThreshold> places{{"wall left", walls.Low, 5.0, true},
                                   {"wall right", walls.High, 5.0, true},
                                   {"wall bottom", 5.0, walls.Low, false},
                                   {"wall top", 5.0, walls.High, false}};
    const double reach = s.LensRadius + s.Step;
    const double centreLine = LensCentreLine<double> * s.LensRadius + s.Step;
    const auto addLens = [&](const std::string& name, const TLens& lens)
    {
        places.push_back({name + " face A circle", lens.FaceA.X + reach, lens.FaceA.Y, true});
        places.push_back({name + " face B circle", lens.FaceB.X - reach, lens.FaceB.Y, true});
        places.push_back({name + " face A limit", lens.FaceA.X + centreLine,
                          lens.FaceA.Y + 0.3 * s.LensRadius, true});
        places.push_back({name + " face B limit", lens.FaceB.X - centreLine,
                          lens.FaceB.Y - 0.3 * s.LensRadius, true});
    };
    const auto addCave = [&]
    {
        const double r = s.CaveRadius;
        const double inner = r - s.Step;
        const double band = CaveHalfBand<double> * r;
        const double line = CaveCentreLine<double> * r;
        const TPoint l = s.CaveLeft;
        const TPoint rt = s.CaveRight;
        places.push_back({"cave left circle", l.X + inner, l.Y, true});
        places.push_back({"cave right circle", rt.X - inner, rt.Y, true});
        places.push_back({"cave left limit", l.X + line, l.Y + 0.1 * r, true});
        places.push_back({"cave right limit", rt.X - line, rt.Y - 0.1 * r, true});
        places.push_back({"cave left band top", l.X + r, l.Y + band, false});
        places.push_back({"cave left band bottom", l.X + r, l.Y - band, false});
        places.push_back({"cave right band top", rt.X - r, rt.Y + band, false});
        places.push_back({"cave right band bottom", rt.X - r, rt.Y - band, false});
    };
    const TParticle* particle = FindParticle(s.ParticleKind);
    for (int32_t b = 0; particle != nullptr && b < particle->BodyCount; ++b)
        switch (particle->Bodies[static_cast<std::size_t>(b)].Body)
        {
        case TBody::Lens1:
            addLens("lens 1", Lens1(s));
            break;
        case TBody::Lens2:
            addLens("lens 2", Lens2(s));
            break;
        case TBody::Cave:
            addCave();
            break;
        }
    return places;
}

class MoveKernelFilter : public testing::TestWithParam<uint8_t>
{
};

// The granules' pass over the points of xs and ys, with walls and every body
// of the scene, its candidates still to be given.
TMovePass GranulePass(const SimulationState& s, std::vector<double>& xs, std::vector<double>& ys,
                      const std::vector<double>& vxs, const std::vector<double>& vys,
                      const int32_t* contact)
{
    TMovePass pass{};
    pass.X = xs.data();
    pass.Y = ys.data();
    pass.VX = vxs.data();
    pass.VY = vys.data();
    pass.Contact = contact;
    pass.Count = static_cast<int32_t>(xs.size());
    pass.Walls = true;
    const TWallLimits walls = WallLimits(s);
    pass.WallLow = walls.Low;
    pass.WallHigh = walls.High;
    pass.Collides = true;
    pass.Zones = ZoneFilter(s);
    pass.MoveReach = QuietMoveReach(s.Step);
    return pass;
}

// Every place, three units in the last place either side and on it, with
// headings all around, on each vector unit Highway built and this CPU has.
TEST_P(MoveKernelFilter, PassesOverOnlyPointsTheRulesLeaveAlone)
{
    const auto state = BodiesOnly(GetParam());
    SimulationState& s = *state;
    TGranulePool& pool = s.GranulePool;
    std::vector<std::string> names;
    for (const TThreshold& place : Thresholds(s))
        for (int ulps = -3; ulps <= 3; ++ulps)
            for (int turn = 0; turn < 8; ++turn)
            {
                double moved = place.AlongX ? place.X : place.Y;
                for (int k = 0; k < std::abs(ulps); ++k)
                    moved = std::nextafter(moved, ulps < 0 ? -1e9 : 1e9);
                TGranule point =
                    PointAt(place.AlongX ? moved : place.X, place.AlongX ? place.Y : moved,
                            turn * std::numbers::pi / 4);
                point.Z = 7.0;
                point.Theta = std::numbers::pi / 2;
                pool[static_cast<std::size_t>(s.FreeCount++)] = point;
                names.push_back(place.Name + " " + std::to_string(ulps) + " ulps");
            }
    ASSERT_GT(s.FreeCount, 100);

    const std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_FALSE(targets.empty());
    ASSERT_TRUE(ZoneFilter(s).OneHeight);
    // The pass as every layout has it, its centres at one height, and the
    // pass for centres at several heights.
    for (const bool oneHeight : {true, false})
        for (const int64_t target : targets)
        {
            SCOPED_TRACE(hwy::TargetName(target));
            SCOPED_TRACE(oneHeight ? "one height" : "several heights");
            hwy::SetSupportedTargetsForTest(target);
            // No velocity: the pass leaves the points where they are, so that
            // it filters the places themselves.
            std::vector<double> xs(pool.X.begin(), pool.X.begin() + s.FreeCount);
            std::vector<double> ys(pool.Y.begin(), pool.Y.begin() + s.FreeCount);
            const std::vector<double> still(static_cast<std::size_t>(s.FreeCount), 0.0);
            std::vector<int32_t> candidates(static_cast<std::size_t>(s.FreeCount));
            TMovePass pass = GranulePass(s, xs, ys, still, still, pool.Contact.data());
            pass.Zones.OneHeight = oneHeight;
            pass.Candidates = candidates.data();
            candidates.resize(static_cast<std::size_t>(MoveAndPickCandidates(pass)));

            for (int32_t i = 0; i < s.FreeCount; ++i)
            {
                if (std::binary_search(candidates.begin(), candidates.end(), i))
                    continue;
                SCOPED_TRACE(names[static_cast<std::size_t>(i)]);
                TRulePoint point = RulePointOf(pool[static_cast<std::size_t>(i)]);
                const TRulePoint before = point;
                const TRandom random = s.Random;
                const int64_t collisions = s.CollisionCount;
                ReenterAtOppositeWall(s, point);
                ApplyCollisionRules(s, point);
                EXPECT_EQ(point.X, before.X);
                EXPECT_EQ(point.Y, before.Y);
                EXPECT_EQ(point.Heading, before.Heading);
                EXPECT_EQ(point.Contact, before.Contact);
                EXPECT_EQ(s.CollisionCount, collisions);
                EXPECT_EQ(s.Random.State, random.State);
            }
        }
    hwy::SetSupportedTargetsForTest(0);
}

// Points that start near every place where the filter decides, on both sides
// of it, and move a Step a pass in every direction through it, over and over
// (no rules: they keep their headings, so they cross walls and bodies): the
// pass that keeps quiet counts picks exactly the points of the pass that
// tests every point, at every pass, on every vector unit, while skipping the
// tests of most vectors.
TEST_P(MoveKernelFilter, QuietVectorsAreOnlyThoseItWouldNotPick)
{
    const auto state = BodiesOnly(GetParam());
    const SimulationState& s = *state;
    std::vector<double> xs0;
    std::vector<double> ys0;
    std::vector<double> vxs;
    std::vector<double> vys;
    for (const TThreshold& place : Thresholds(s))
        for (int offset = -40; offset <= 40; ++offset)
            for (int turn = 0; turn < 16; ++turn)
            {
                const double away = offset * 0.37 * s.Step;
                xs0.push_back(place.X + (place.AlongX ? away : 0.0));
                ys0.push_back(place.Y + (place.AlongX ? 0.0 : away));
                const double heading = turn * std::numbers::pi / 8 + 0.1;
                vxs.push_back(s.Step * std::sin(heading));
                vys.push_back(s.Step * std::cos(heading));
            }
    const std::vector<int32_t> free(xs0.size(), ContactFree);
    const std::size_t count = xs0.size();
    constexpr int passes = 160;

    for (const int64_t target : hwy::SupportedAndGeneratedTargets())
    {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        std::vector<double> xs = xs0;
        std::vector<double> ys = ys0;
        std::vector<double> quietXs = xs0;
        std::vector<double> quietYs = ys0;
        std::vector<int32_t> quiet(count, 0);
        int64_t skipped = 0; // vectors, over all passes
        for (int k = 0; k < passes; ++k)
        {
            SCOPED_TRACE("pass " + std::to_string(k));
            std::vector<int32_t> every(count);
            TMovePass all = GranulePass(s, xs, ys, vxs, vys, free.data());
            all.Candidates = every.data();
            every.resize(static_cast<std::size_t>(MoveAndPickCandidates(all)));

            std::vector<int32_t> some(count);
            TMovePass quietPass = GranulePass(s, quietXs, quietYs, vxs, vys, free.data());
            quietPass.Candidates = some.data();
            quietPass.Quiet = quiet.data();
            skipped += std::count_if(quiet.begin(), quiet.end(), [](int32_t n) { return n > 0; });
            some.resize(static_cast<std::size_t>(MoveAndPickCandidates(quietPass)));

            ASSERT_EQ(some, every);
            ASSERT_EQ(quietXs, xs);
            ASSERT_EQ(quietYs, ys);
        }
        EXPECT_GT(skipped, 0);
    }
    hwy::SetSupportedTargetsForTest(0);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, MoveKernelFilter,
                         testing::Values(KindPositron, KindElectron, KindMeson, KindProton));

} // namespace
} // namespace orlith
