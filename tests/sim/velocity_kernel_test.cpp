// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The vector velocities against VelocityFromHeading, one point at a time, on
// every vector unit Highway compiled for and this CPU has: headings as the
// engine makes them, the hard cases of the sine and the cosine (which the
// rounding test must leave to the scalar path), and the arguments outside the
// vector reduction's range.

#include "sim/motion.h"
#include "sim/velocity_kernel.h"
#include "tests/sim/cr_math_hard_cases.h"
#include "tests/support/math_arguments.h"
#include "tests/support/test_scale.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace orlith
{
namespace
{

constexpr double Infinity = std::numeric_limits<double>::infinity();

bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Headings of every kind the tests want, in a mixed order so that hard and
// special arguments share vectors with ordinary ones.
std::vector<double> Headings()
{
    std::mt19937_64 random(21);
    std::vector<double> headings;
    const int64_t count = test::ScaledCount(200000);
    for (int64_t k = 0; k < count; ++k)
        headings.push_back(test::EngineHeading(random));
    // Both signs, beyond one turn, and up to the edge of the reduction.
    std::uniform_real_distribution<double> wide(-40, 40);
    for (int64_t k = 0; k < count / 4; ++k)
        headings.push_back(wide(random));
    for (test::TMathFunction function : {test::TMathFunction::Sin, test::TMathFunction::Cos})
        for (double x : test::HardArguments(function))
            headings.push_back(x);
    for (double edge : {0x1p-27, 32.0, std::numbers::pi / 2, std::numbers::pi, 1.0})
        for (double x : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, Infinity)})
        {
            headings.push_back(x);
            headings.push_back(-x);
        }
    for (double x : {0.0, -0.0, 0x1p-1074, 1e300, Infinity, -Infinity,
                     std::numeric_limits<double>::quiet_NaN()})
        headings.push_back(x);
    std::shuffle(headings.begin(), headings.end(), random);
    return headings;
}

class VelocityKernelTest : public testing::TestWithParam<double>
{
  protected:
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

TEST_P(VelocityKernelTest, EveryPointGetsTheBitsOfVelocityFromHeading)
{
    const double step = GetParam();
    const std::vector<double> headings = Headings();
    const auto count = static_cast<int32_t>(headings.size());
    for (const int64_t target : hwy::SupportedAndGeneratedTargets())
    {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        std::vector<double> vx(headings.size());
        std::vector<double> vy(headings.size());
        VelocitiesFromHeadings(headings.data(), nullptr, count, step, vx.data(), vy.data());
        int failures = 0;
        for (std::size_t p = 0; p < headings.size(); ++p)
        {
            const TVelocity expected = VelocityFromHeading(headings[p], step);
            if ((!SameBits(vx[p], expected.VX) || !SameBits(vy[p], expected.VY)) &&
                ++failures <= 10)
                ADD_FAILURE() << std::hexfloat << "heading " << headings[p] << ": " << vx[p] << ", "
                              << vy[p] << " instead of " << expected.VX << ", " << expected.VY;
        }
        EXPECT_EQ(failures, 0) << "of " << count << " headings";
    }
}

// Step 1 gives the sine and cosine themselves; the others are the engine's
// default and largest steps.
INSTANTIATE_TEST_SUITE_P(Steps, VelocityKernelTest, testing::Values(1.0, 0.002, 0.02));

TEST(VelocityKernelListTest, OnlyTheListedPointsChange)
{
    const std::vector<double> headings = Headings();
    const auto size = static_cast<int32_t>(headings.size());
    // Every third point, in a scrambled order, and a count that leaves a
    // part vector at the end.
    std::vector<int32_t> listed;
    for (int32_t p = 1; p < size; p += 3)
        listed.push_back(p);
    std::shuffle(listed.begin(), listed.end(), std::mt19937_64(5));
    listed.pop_back();
    constexpr double Untouched = -7;
    constexpr double Step = 0.002;
    for (const int64_t target : hwy::SupportedAndGeneratedTargets())
    {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        std::vector<double> vx(headings.size(), Untouched);
        std::vector<double> vy(headings.size(), Untouched);
        VelocitiesFromHeadings(headings.data(), listed.data(), static_cast<int32_t>(listed.size()),
                               Step, vx.data(), vy.data());
        std::vector<bool> isListed(headings.size());
        for (int32_t p : listed)
            isListed[static_cast<std::size_t>(p)] = true;
        int failures = 0;
        for (std::size_t p = 0; p < headings.size(); ++p)
        {
            const TVelocity expected = isListed[p] ? VelocityFromHeading(headings[p], Step)
                                                   : TVelocity{Untouched, Untouched};
            if ((!SameBits(vx[p], expected.VX) || !SameBits(vy[p], expected.VY)) &&
                ++failures <= 10)
                ADD_FAILURE() << "point " << p << (isListed[p] ? " (listed)" : " (not listed)");
        }
        EXPECT_EQ(failures, 0);
    }
    hwy::SetSupportedTargetsForTest(0);
}

} // namespace
} // namespace orlith
