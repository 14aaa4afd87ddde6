// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/angles.h"
#include "sim/bodies.h"
#include "sim/collisions.h"
#include "tests/support/scenes.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace orlith
{
namespace
{

// Checks the angle helpers and then the collision rules for a single point: contact with a lens,
// contact with the biconcave body, release from either, and the collision counter. The rule tests
// mostly run from tables, where each row gets a new state from BodiesOnly, places one point, calls
// one rule once and compares heading, contact code and count. Contact rules set a code and may
// turn the heading, while release rules only clear the code. Headings run clockwise from the
// positive Y axis, so 0 points up, Pi / 2 right and 3 * Pi / 2 left. Positions sit a fraction of a
// step from a face, so small changes to the geometry move rows into another zone.
struct AngleCase
{
    const char* What;
    double Actual;
    double Expected;
};

TEST(AnglesTest, BearingWrapAngleAndAngleDiffValues)
{
    // The half turn squared, passed to each AngleDiff call. The results lie in [-Pi, Pi): 0.1 -
    // 6.2 = -6.1 is a long way round, so a full turn is added and about 0.183 remains.
    const double piSquared = Pi * Pi;
    // Bearings around a centre off the origin, so that dx and dy are real
    // differences.
    const double cx = 2.5;
    // Both coordinates and their offsets by one are exact in binary, so the differences are
    // exactly 1, -1 or 0 and rounding cannot blur the axis cases.
    const double cy = 5.0;
    const AngleCase cases[] = {
        {"bearing (1, 0)", Bearing(cx + 1, cy, cx, cy), Pi / 2},
        {"bearing (0, 1)", Bearing(cx, cy + 1, cx, cy), 0},
        {"bearing (-1, 0)", Bearing(cx - 1, cy, cx, cy), 3 * Pi / 2},
        {"bearing (0, -1)", Bearing(cx, cy - 1, cx, cy), Pi},
        {"bearing (1, 1)", Bearing(cx + 1, cy + 1, cx, cy), Pi / 4},
        {"bearing (1, -1)", Bearing(cx + 1, cy - 1, cx, cy), 3 * Pi / 4},
        {"bearing (-1, -1)", Bearing(cx - 1, cy - 1, cx, cy), 5 * Pi / 4},
        {"bearing (-1, 1)", Bearing(cx - 1, cy + 1, cx, cy), 7 * Pi / 4},
        {"bearing P = C", Bearing(cx, cy, cx, cy), Pi / 2},
        {"wrap 2pi", WrapAngle(TwoPi), TwoPi},
        {"wrap 0", WrapAngle(0), 0},
        {"wrap -0.5", WrapAngle(-0.5), TwoPi - 0.5},
        {"wrap 7", WrapAngle(7), 7 - TwoPi},
        {"wrap -7 stays negative", WrapAngle(-7), TwoPi - 7},
        {"diff (0.1, 6.2)", AngleDiff(0.1, 6.2, piSquared), 0.1 - 6.2 + TwoPi},
        {"diff (6.2, 0.1)", AngleDiff(6.2, 0.1, piSquared), 6.2 - 0.1 - TwoPi},
        {"diff (1.0, 0.5)", AngleDiff(1.0, 0.5, piSquared), 0.5},
        {"diff (pi, 0) is the far end", AngleDiff(Pi, 0, piSquared), -Pi},
    };
    // WrapAngle shifts by at most one turn, which is why -7 ends at about -0.717 and is still
    // negative, and why exactly TwoPi is kept instead of becoming 0.
    for (const AngleCase& c : cases)
        EXPECT_DOUBLE_EQ(c.Actual, c.Expected) << c.What;

    // The table builds its expected values from Pi and TwoPi themselves, so plain decimals are
    // needed to notice a wrong constant.
    EXPECT_NEAR(WrapAngle(7), 0.71681, 1e-5);
    EXPECT_NEAR(WrapAngle(-7), -0.71681, 1e-5);
    EXPECT_NEAR(AngleDiff(0.1, 6.2, piSquared), 0.18319, 1e-5);
}

// One call of LensContact: where the point is and where it heads, then the heading, code and count
// it must leave behind.
struct LensContactCase
{
    const char* What;
    uint8_t Kind;
    int Lens; // 1 or 2
    double X;
    double Y;
    double Heading;
    double ExpectedHeading;
    int32_t ExpectedContact;
    int64_t ExpectedCount;
};

TEST(LensContactTest, WorkedCases)
{
    // The positron lens has its right face at 2.6 + 3 = 5.6 and its left face at 7.4 - 3 = 4.4, so
    // 5.601 and 4.399 are just outside. The proton's lens 2 has its right face at 5.65 + 3 = 8.65.
    // In the 45 degree row the outward normal is Pi / 2 and the point leaves at 3 * Pi / 8, which
    // halves the angle to the normal; a mirror reflection would give Pi / 4.
    const LensContactCase cases[] = {
        {"straight at the right face goes straight back", KindPositron, 1, 5.601, 5.0, 3 * Pi / 2,
         Pi / 2, ContactLens1, 1},
        {"45 degrees off the normal leaves at 22.5", KindPositron, 1, 5.601, 5.0, 7 * Pi / 4,
         3 * Pi / 8, ContactLens1, 1},
        {"moving away keeps its heading but is captured", KindPositron, 1, 5.601, 5.0, Pi / 2,
         Pi / 2, ContactLens1, 1},
        {"straight at the left face goes straight back", KindPositron, 1, 4.399, 5.0, Pi / 2,
         3 * Pi / 2, ContactLens1, 1},
        {"inside the lens: counted, not marked, not turned", KindPositron, 1, 5.3, 5.0, 1.0, 1.0,
         ContactFree, 1},
        {"centre-line dead zone, right of the line", KindPositron, 1, 5.001, 5.0, 3 * Pi / 2,
         3 * Pi / 2, ContactFree, 0},
        {"centre-line dead zone, left of the line", KindPositron, 1, 4.999, 5.0, Pi / 2, Pi / 2,
         ContactFree, 0},
        {"outside the zone", KindPositron, 1, 5.603, 5.0, 3 * Pi / 2, 3 * Pi / 2, ContactFree, 0},
        {"lens 2 of the proton takes code 3", KindProton, 2, 8.651, 5.0, 3 * Pi / 2, Pi / 2,
         ContactLens2, 1},
    };
    for (const LensContactCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        auto state = BodiesOnly(c.Kind);
        const TLens lens = c.Lens == 1 ? Lens1(*state) : Lens2(*state);
        TRulePoint point = RulePointOf(PointAt(c.X, c.Y, c.Heading));
        // The counter is a separate argument that the rule updates in place, so the new count is
        // read back from the state below.
        LensContact(*state, point, lens, state->CollisionCount);
        EXPECT_NEAR(point.Heading, c.ExpectedHeading, 1e-12);
        EXPECT_EQ(point.Contact, c.ExpectedContact);
        EXPECT_EQ(state->CollisionCount, c.ExpectedCount);
        // Contact never moves the point, hence the exact comparison of both coordinates.
        EXPECT_EQ(point.X, c.X);
        EXPECT_EQ(point.Y, c.Y);
    }
}

// A point inside the lens gets no contact code, so repeated calls keep adding to the count: three
// calls give 3, with heading and code unchanged.
TEST(LensContactTest, PointInsideTheLensIsCountedEveryTime)
{
    auto state = BodiesOnly(KindPositron);
    TRulePoint point = RulePointOf(PointAt(5.3, 5.0, 2.0));
    for (int call = 0; call < 3; ++call)
        LensContact(*state, point, Lens1(*state), state->CollisionCount);
    EXPECT_EQ(state->CollisionCount, 3);
    EXPECT_EQ(point.Contact, ContactFree);
    EXPECT_EQ(point.Heading, 2.0);
}

// One call of a release rule on a point that already carries a contact code.
struct ReleaseCase
{
    const char* What;
    uint8_t Kind;
    int Body; // 1 lens 1, 2 biconcave body, 3 lens 2
    int32_t Contact;
    double X;
    double Y;
    int32_t ExpectedContact;
};

TEST(ReleaseTest, ReleasesOnlyItsOwnCodeOutsideBothZones)
{
    // A code survives while the point is in the zone of either face, not just the one it hit. For
    // the positron lens, 5.6015 is 0.0015 beyond the face and keeps its code, while 5.603 is 0.003
    // beyond and loses it. The centre line belongs to neither zone, so a point there is released
    // although it is within the body.
    const ReleaseCase cases[] = {
        {"lens: beyond the face zone", KindPositron, 1, ContactLens1, 5.603, 5.0, ContactFree},
        {"lens: still in the face zone", KindPositron, 1, ContactLens1, 5.6015, 5.0, ContactLens1},
        {"lens: inside the lens is still a zone", KindPositron, 1, ContactLens1, 5.3, 5.0,
         ContactLens1},
        {"lens: on the centre line", KindPositron, 1, ContactLens1, 5.0, 5.0, ContactFree},
        {"lens: in the left face zone", KindPositron, 1, ContactLens1, 4.3985, 5.0, ContactLens1},
        {"lens: a foreign code is left alone", KindPositron, 1, ContactCave, 5.603, 5.0,
         ContactCave},
        {"lens 2: its own code", KindProton, 3, ContactLens2, 9.0, 9.0, ContactFree},
        {"lens 2: lens 1's code is left alone", KindProton, 3, ContactLens1, 9.0, 9.0,
         ContactLens1},
        {"body: in the left face zone", KindElectron, 2, ContactCave, 4.7495, 5.0, ContactCave},
        {"body: passed into the right face zone", KindElectron, 2, ContactCave, 5.2505, 5.0,
         ContactCave},
        {"body: on its centre line", KindElectron, 2, ContactCave, 5.0, 5.0, ContactFree},
        {"body: off the face", KindElectron, 2, ContactCave, 4.70, 5.0, ContactFree},
        {"body: above the flat top", KindElectron, 2, ContactCave, 4.5, 8.0005, ContactFree},
        {"body: a lens code is left alone", KindElectron, 2, ContactLens1, 4.70, 5.0, ContactLens1},
    };
    for (const ReleaseCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        auto state = BodiesOnly(c.Kind);
        TRulePoint point = RulePointOf(PointAt(c.X, c.Y, 1.25, c.Contact));
        // Both lenses share LensRelease, and the TLens argument decides which code may be cleared;
        // the biconcave body has its own rule.
        if (c.Body == 2)
            CaveRelease(*state, point);
        else
            LensRelease(*state, point, c.Body == 1 ? Lens1(*state) : Lens2(*state));
        EXPECT_EQ(point.Contact, c.ExpectedContact);
        // The arbitrary heading 1.25 must come through untouched, and a release must not count as
        // a collision.
        EXPECT_EQ(point.Heading, 1.25);
        EXPECT_EQ(state->CollisionCount, 0);
    }
}

// One call of CaveContact on the electron, whose only body is the biconcave one, so no kind or
// body column is needed.
struct CaveContactCase
{
    const char* What;
    double X;
    double Y;
    double Heading;
    double ExpectedHeading;
    int32_t ExpectedContact;
    int64_t ExpectedCount;
};

TEST(CaveContactTest, WorkedCases)
{
    // At Y = 5 the faces are at -0.25 + 5 = 4.75 and 10.25 - 5 = 5.25. They curve away towards the
    // flat edges: near Y = 8 the left face is at about -0.25 + 4 = 3.75, so X = 4.5 is within the
    // body there although it is outside at Y = 5. Unlike a lens, this body marks a point well
    // inside it, as the row at (4.8, 6.0) shows.
    const CaveContactCase cases[] = {
        {"straight at the left face goes straight back", 4.7495, 5.0, Pi / 2, 3 * Pi / 2,
         ContactCave, 1},
        {"moving away from the left face keeps its heading", 4.7495, 5.0, 3 * Pi / 2, 3 * Pi / 2,
         ContactCave, 1},
        {"straight at the right face goes straight back", 5.2505, 5.0, 3 * Pi / 2, Pi / 2,
         ContactCave, 1},
        {"just below the flat top turns up", 4.5, 7.999, Pi, 0, ContactCave, 1},
        {"just above the flat bottom turns down", 4.5, 2.001, 0.25, Pi - 0.25, ContactCave, 1},
        {"the flat-edge reflection is not wrapped", 4.5, 7.999, 3 * Pi / 2 + 0.3,
         Pi - (3 * Pi / 2 + 0.3), ContactCave, 1},
        {"inside, far from the flat edges", 4.8, 6.0, 1.0, 1.0, ContactCave, 1},
        {"off the face", 4.70, 5.0, Pi / 2, Pi / 2, ContactFree, 0},
        {"on the centre line", 5.0, 5.0, Pi / 2, Pi / 2, ContactFree, 0},
    };
    for (const CaveContactCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        auto state = BodiesOnly(KindElectron);
        TRulePoint point = RulePointOf(PointAt(c.X, c.Y, c.Heading));
        CaveContact(*state, point, state->CollisionCount);
        EXPECT_NEAR(point.Heading, c.ExpectedHeading, 1e-12);
        EXPECT_EQ(point.Contact, c.ExpectedContact);
        EXPECT_EQ(state->CollisionCount, c.ExpectedCount);
    }
}

// A flat edge maps a heading h to Pi - h. With h = 3 * Pi / 2 + 0.3 that is about -1.87, which
// must be stored as it is and not raised by a full turn.
TEST(CaveContactTest, FlatEdgeReflectionStaysNegative)
{
    auto state = BodiesOnly(KindElectron);
    TRulePoint point = RulePointOf(PointAt(4.5, 7.999, 3 * Pi / 2 + 0.3));
    CaveContact(*state, point, state->CollisionCount);
    EXPECT_LT(point.Heading, 0);
    EXPECT_DOUBLE_EQ(point.Heading, -Pi / 2 - 0.3);
}

// A count of 2147483647 must go on to 2147483648, and only the largest 64-bit value goes back to 0
// instead of turning negative.
TEST(CollisionCountTest, CountsPastThe32BitRangeAndWrapsOnlyAtThe64BitEnd)
{
    struct Case
    {
        int64_t Before;
        int64_t After;
    };
    // The first row widens to 64 bits before adding 1, since the sum would overflow a 32-bit int.
    const Case cases[] = {
        {std::numeric_limits<int32_t>::max(), int64_t{std::numeric_limits<int32_t>::max()} + 1},
        {std::numeric_limits<int64_t>::max(), 0},
    };
    for (const Case& c : cases)
    {
        auto state = BodiesOnly(KindPositron);
        state->CollisionCount = c.Before;
        TRulePoint point = RulePointOf(PointAt(5.601, 5.0, 3 * Pi / 2));
        LensContact(*state, point, Lens1(*state), state->CollisionCount);
        EXPECT_EQ(state->CollisionCount, c.After);
    }
}

// The collisions of a part of the points, added at once, leave the count
// where counting them one by one leaves it, at the wrap too.
TEST(CollisionCountTest, AddingAPartsCountIsCountingOneByOne)
{
    constexpr int64_t Largest = std::numeric_limits<int64_t>::max();
    // Starts near the end make the addition cross the wrap: from Largest - 3, adding 3 reaches
    // Largest, adding 4 gives 0 and adding 1000 gives 996. Negative starts simply count up through
    // zero.
    const int64_t starts[] = {0, 41, -7, -1, Largest - 3, Largest - 1, Largest};
    const int64_t addeds[] = {0, 1, 2, 3, 4, 1000};
    for (const int64_t start : starts)
        for (const int64_t added : addeds)
        {
            int64_t oneByOne = start;
            // The reference loop tests for the largest value before adding, because signed
            // overflow is undefined in C++.
            for (int64_t i = 0; i < added; ++i)
                oneByOne = oneByOne == Largest ? 0 : oneByOne + 1;
            EXPECT_EQ(AddCollisions(start, added), oneByOne)
                << "from " << start << ", adding " << added;
        }
}

} // namespace
} // namespace orlith
