// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/bodies.h"

#include <gtest/gtest.h>
#include <memory>

namespace orlith
{
namespace
{

class BodiesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        SetWorldConstants(*state);
        state->Step = 0.002;
    }

    void Choose(uint8_t kind)
    {
        state->ParticleKind = kind;
        LayOutBodies(*state, kind);
    }

    std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
};

struct LayoutCase
{
    uint8_t kind;
    double lens1Left, lens1Right, caveLeft, caveRight, lens2Left, lens2Right;
};

constexpr double Unused = -99.0;

class LayoutTest : public BodiesTest, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(LayoutTest, AnchorsOfEachKind)
{
    const LayoutCase& c = GetParam();
    const TPoint unused{Unused, Unused};
    state->Lens1Left = state->Lens1Right = state->CaveLeft = state->CaveRight = unused;
    state->Lens2Left = state->Lens2Right = unused;

    Choose(c.kind);

    EXPECT_EQ(state->LensRadius, 3.0);
    EXPECT_EQ(state->CaveRadius, 5.0);
    EXPECT_DOUBLE_EQ(state->Lens1Left.X, c.lens1Left);
    EXPECT_DOUBLE_EQ(state->Lens1Right.X, c.lens1Right);
    EXPECT_DOUBLE_EQ(state->CaveLeft.X, c.caveLeft);
    EXPECT_DOUBLE_EQ(state->CaveRight.X, c.caveRight);
    EXPECT_DOUBLE_EQ(state->Lens2Left.X, c.lens2Left);
    EXPECT_DOUBLE_EQ(state->Lens2Right.X, c.lens2Right);
    for (const TPoint* anchor : {&state->Lens1Left, &state->Lens1Right, &state->CaveLeft,
                                 &state->CaveRight, &state->Lens2Left, &state->Lens2Right})
    {
        if (anchor->X != Unused)
        {
            EXPECT_EQ(anchor->Y, 5.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LayoutTest,
    testing::Values(LayoutCase{KindPositron, 2.6, 7.4, Unused, Unused, Unused, Unused},
                    LayoutCase{KindElectron, Unused, Unused, -0.25, 10.25, Unused, Unused},
                    LayoutCase{KindMeson, 0.8, 5.6, 1.0, 11.5, Unused, Unused},
                    LayoutCase{KindProton, -0.45, 4.35, -0.25, 10.25, 5.65, 10.45}));

TEST_F(BodiesTest, ProtonLensAnchorIsTheDoubleJustBelowMinusPointFortyFive)
{
    // The sprite placement depends on this last bit.
    Choose(KindProton);
    EXPECT_EQ(state->Lens1Left.X, -0.45);
    EXPECT_LT(static_cast<long double>(state->Lens1Left.X), -0.45L);
}

struct KeepOutCase
{
    uint8_t kind;
    double x, y;
    bool inside;
};

class KeepOutTest : public BodiesTest, public testing::WithParamInterface<KeepOutCase>
{
};

TEST_P(KeepOutTest, GrowsBodiesByStepAcrossTheirArcsOnly)
{
    const KeepOutCase& c = GetParam();
    Choose(c.kind);
    EXPECT_EQ(InKeepOut(*state, c.x, c.y), c.inside) << "(" << c.x << ", " << c.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Points, KeepOutTest,
    testing::Values(
        // Positron: lens edge at Y = 5 is at 5.6, grown to 5.602.
        KeepOutCase{KindPositron, 5.59, 5.0, true}, KeepOutCase{KindPositron, 5.61, 5.0, false},
        KeepOutCase{KindPositron, 4.41, 5.0, true}, KeepOutCase{KindPositron, 4.39, 5.0, false},
        // Tips move outward with the grown circles.
        KeepOutCase{KindPositron, 4.999, 6.801, true},
        KeepOutCase{KindPositron, 4.999, 6.81, false},
        // Electron: concave faces move in by Step, the band does not grow.
        KeepOutCase{KindElectron, 4.76, 5.0, true}, KeepOutCase{KindElectron, 4.70, 5.0, false},
        KeepOutCase{KindElectron, 5.2, 7.99, true}, KeepOutCase{KindElectron, 5.2, 8.0, false},
        KeepOutCase{KindElectron, 5.2, 2.01, true}, KeepOutCase{KindElectron, 5.2, 2.0, false},
        // Meson: lens 1 left of the body.
        KeepOutCase{KindMeson, 3.3, 5.0, true}, KeepOutCase{KindMeson, 6.3, 5.0, true},
        KeepOutCase{KindMeson, 4.0, 5.0, false},
        // Proton: all three bodies.
        KeepOutCase{KindProton, 8.0, 5.0, true}, KeepOutCase{KindProton, 2.0, 5.0, true},
        KeepOutCase{KindProton, 4.9, 5.0, true}, KeepOutCase{KindProton, 3.3, 5.0, false}));

TEST_F(BodiesTest, PositronCentreLineIsInsideInExtendedPrecision)
{
    // x = 5.0 is a grid point of the placement. In extended precision the
    // lens's right centre 7.4 (stored just above 7.4) minus 2.4 lies above
    // 5.0, so the point is in the left half; in doubles the limit rounds to
    // exactly 5.0 and the strict test fails.
    Choose(KindPositron);
    EXPECT_TRUE(InKeepOut(*state, 5.0, 5.0));
    EXPECT_TRUE(InKeepOut(*state, 5.0, 6.0));

    const double doubleLimit = state->Lens1Right.X - 0.8 * state->LensRadius;
    EXPECT_FALSE(5.0 < doubleLimit) << "doubles would put x = 5.0 outside the lens";
}

TEST_F(BodiesTest, StaleAnchorsAreKeptAndIgnored)
{
    Choose(KindProton);
    const TPoint caveLeft = state->CaveLeft;
    const TPoint caveRight = state->CaveRight;
    const TPoint lens2Left = state->Lens2Left;
    const TPoint lens2Right = state->Lens2Right;

    Choose(KindPositron);
    EXPECT_EQ(state->CaveLeft.X, caveLeft.X);
    EXPECT_EQ(state->CaveRight.X, caveRight.X);
    EXPECT_EQ(state->Lens2Left.X, lens2Left.X);
    EXPECT_EQ(state->Lens2Right.X, lens2Right.X);
    // Inside the proton's lens 2 and body, but the positron has neither.
    EXPECT_FALSE(InKeepOut(*state, 8.0, 5.0));
    EXPECT_FALSE(InKeepOut(*state, 5.0, 7.5));
}

} // namespace
} // namespace orlith
