// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/motion.h"
#include "sim/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

namespace orlith
{
namespace
{

// Checks the random generator, the coordinate draw built on it and the conversion of a heading
// into a velocity. Each generator test seeds its own TRandom or state, so the expected draws
// depend on the seed, the stream and the number of draws before them.
TEST(RandomTest, Pcg32ReferenceSequence)
{
    TRandom random;
    random.Seed(42, TRandom::ProgramStream);
    const std::array<uint32_t, 6> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                              0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t value : expected)
        EXPECT_EQ(random.Next(), value);
}

TEST(RandomTest, RandomScalesTheRawOutputByMultiplyShift)
{
    TRandom random;
    random.Seed(42, TRandom::ProgramStream);
    // 0xa15c02b7 * 10001 >> 32 = 6303
    EXPECT_EQ(random.Random(10001), 6303);
    // 0x7b47f409 * 10000 >> 32 = 4815
    EXPECT_EQ(random.Random(10000), 4815);
}

TEST(RandomTest, RandomStaysBelowItsBound)
{
    TRandom random;
    random.Seed(7, TRandom::ProgramStream);
    for (int i = 0; i < 10000; ++i)
    {
        const int32_t value = random.Random(3);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 3);
    }
}

TEST(RandomCoordinateTest, GridRunsFromDiameterToTenMinusDiameter)
{
    auto state = std::make_unique<SimulationState>();
    // The step is (10 - 2 * 0.01) / 10000 = 0.000998 and both ends count, so 10001 values are
    // possible and 200000 draws hit each about 20 times.
    state->PositionSteps = 10000;
    state->Diameter = 0.01;

    // Many draws reach both ends of the grid and every value lies on it.
    state->Random.Seed(1, TRandom::ProgramStream);
    // Each starting value lies past the opposite end, so the first draw replaces both.
    double low = 10, high = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const double value = RandomCoordinate(*state);
        low = std::min(low, value);
        high = std::max(high, value);
        // Every value lies on the grid: (value - 0.01) / 0.000998 is an integer.
        const double r = (value - 0.01) / 0.000998;
        ASSERT_NEAR(r, std::round(r), 1e-6) << value;
    }
    EXPECT_EQ(low, 0.01);
    EXPECT_EQ(high, 9.99);
}

TEST(MotionTest, HeadingZeroMovesUpAndHalfPiMovesRight)
{
    TGranule point{};
    point.Heading = 0;
    SetVelocityFromHeading(point, 0.002);
    EXPECT_EQ(point.VX, 0.0);
    EXPECT_EQ(point.VY, 0.002);

    point.Heading = std::numbers::pi / 2;
    SetVelocityFromHeading(point, 0.002);
    EXPECT_EQ(point.VX, 0.002);
    // cos(pi / 2) is about 6.1e-17 in double, so VY is about 1.2e-19 instead of 0, while the sine
    // rounds to exactly 1.
    EXPECT_NEAR(point.VY, 0.0, 1e-18);
}

} // namespace
} // namespace orlith
