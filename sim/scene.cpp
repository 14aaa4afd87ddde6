// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/scene.h"

#include "sim/bodies.h"
#include "sim/extended.h"
#include "sim/motion.h"
#include "sim/parameter_limits.h"
#include "sim/particles.h"
#include "sim/text.h"

#include <algorithm>
#include <numbers>

namespace orlith
{
namespace
{

// Turns the parameter texts and the choice flags into a starting scene. SetUpScene runs the
// sequence: the kind is derived first, then NormaliseParameters settles the numbers and writes
// them back as texts, then the bodies are laid out and both pools filled. The helpers pass
// everything through the shared SimulationState, so each step relies on the fields set by those
// before it. Granule placement draws from the state's random source, so the order and number of
// draws decide which scene a seed gives.
void DeriveParticleKind(SimulationState& state)
{
    state.ParticleKind = KindOfChoice(state.PositronChosen, state.ElectronChosen, state.MesonChosen,
                                      state.ProtonChosen, state.ParticleKind);
}

// The range tests compare with the double values of the limits, so that the
// texts 0.005 and 0.05 stay. A NaN fails every comparison and takes the default.
double NormaliseDiameter(std::optional<double> parsed)
{
    const double diameter = parsed.value_or(DefaultDiameter);
    return DiameterWithinLimits(diameter) ? diameter : DefaultDiameter;
}

// An out-of-range step is replaced by the default, not clamped. The limits depend on the diameter,
// which must already be normalised: at 0.01 they are 0.0005 and 0.005, so a text of 0.006 gives
// DefaultStep(0.01).
double NormaliseStep(std::optional<double> parsed, double diameter)
{
    const double step = parsed.value_or(DefaultStep(diameter));
    return StepWithinLimits(step, diameter) ? step : DefaultStep(diameter);
}

int32_t NormaliseFlux(std::optional<int32_t> parsed)
{
    const int32_t flux = parsed.value_or(DefaultFlux);
    // Division truncates towards zero, so without this test -250 would come out as -200.
    if (flux < 0)
        return 0;
    // Rounds down to a whole multiple before capping: 250 gives 200, and 1234 gives 1200, then
    // 1000. Dividing first keeps large inputs from overflowing.
    return std::min((flux / FluxMultiple) * FluxMultiple, MaximumFlux);
}

// The upper limit shrinks as flux grows, so `flux` must be the normalised count: with 500 flux
// points at most 49500 granules remain.
int32_t NormaliseFree(std::optional<int32_t> parsed, int32_t flux)
{
    return std::clamp(parsed.value_or(DefaultFree), MinimumFree, MaximumFree(flux));
}

void PlaceFreeGranules(SimulationState& state)
{
    const Extended twoPi = Extended(2) * ExtendedPi;
    for (int32_t i = 0; i < state.FreeCount; ++i)
    {
        TGranule granule{};
        granule.Z = state.CenterZ + 2;
        // Draws X and Y again until the point lies outside the keep-out. Each rejected try uses up
        // draws too, so a different keep-out shifts the random values of all later granules.
        do
        {
            granule.X = RandomCoordinate(state);
            granule.Y = RandomCoordinate(state);
        } while (InKeepOut(state, granule.X, granule.Y));
        granule.PixZ = 0;
        granule.PixX = 0;
        granule.PixY = 0;
        granule.Theta = std::numbers::pi / 2;
        const int32_t k = state.Random.Random(state.AngleSteps);
        // k runs from 0 to AngleSteps - 1, so the full turn is not drawn as a second zero. The
        // quotient is formed in Extended and rounded to double once.
        granule.Heading = static_cast<double>(k * twoPi / state.AngleSteps);
        granule.VZ = 0;
        SetVelocityFromHeading(granule, state.Step);
        granule.Contact = ContactFree;
        state.GranulePool[static_cast<std::size_t>(i)] = granule;
    }
}

// Columns of 100 points, 4 diameters apart, the first at X = 2, each running
// upwards from CenterY - 200 diameters; every point heads right.
void LineUpFlux(SimulationState& state)
{
    const Extended diameter = state.Diameter;
    // The foot of the columns, computed once before the loop (the same bits):
    // computed inside it, g++ 12.2 for aarch64 at -O2 leaves the whole flux
    // pool zero, wrong code of its induction-variable optimisation (right with
    // -fno-ivopts, at -O1 and with clang).
    const Extended bottom = state.CenterY - 200 * diameter;
    for (int32_t k = 0; k < state.FluxCount; ++k)
    {
        TGranule point{};
        point.Z = state.CenterZ + 2;
        // k / 100 is the column and k % 100 the row. With diameter 0.01, k = 250 is column 2, row
        // 50: X = 2.08 and Y = CenterY - 2 + 2 = CenterY.
        point.X = static_cast<double>((k / 100) * 4 * diameter + 2);
        point.Y = static_cast<double>(bottom + (k % 100) * 4 * diameter);
        point.PixZ = 0;
        point.PixX = 0;
        point.PixY = 0;
        point.Theta = std::numbers::pi / 2;
        point.Heading = std::numbers::pi / 2;
        point.VZ = 0;
        // Written directly for a heading of pi/2; MovePoint derives the velocity from Heading
        // again in each cycle.
        point.VX = state.Step;
        point.VY = 0;
        point.Contact = ContactFree;
        state.FluxPool[static_cast<std::size_t>(k)] = point;
    }
}

} // namespace

TParameterTexts DefaultParameterTexts(char decimalSeparator)
{
    // All four members are strings, so a swapped order here would still compile.
    return {IntToText(DefaultFree), IntToText(DefaultFlux),
            FloatToText(DefaultDiameter, decimalSeparator),
            FloatToText(DefaultDiameter / StepStartingPart, decimalSeparator)};
}

TParameterTexts ParameterTextsOf(const ParameterFields& fields)
{
    return {fields.Text(TParameterField::Free), fields.Text(TParameterField::Flux),
            fields.Text(TParameterField::Diameter), fields.Text(TParameterField::Step)};
}

void SetParameterTexts(ParameterFields& fields, const TParameterTexts& texts)
{
    fields.SetText(TParameterField::Free, texts.Free);
    fields.SetText(TParameterField::Flux, texts.Flux);
    fields.SetText(TParameterField::Diameter, texts.Diameter);
    fields.SetText(TParameterField::Step, texts.Step);
}

void SetCountTexts(ParameterFields& fields, const SimulationState& state)
{
    fields.SetText(TParameterField::Total, IntToText(state.TotalCount));
    fields.SetText(TParameterField::Cycles, IntToText(state.CycleCount));
    fields.SetText(TParameterField::Collisions, IntToText(state.CollisionCount));
}

// Diameter comes before Step and Flux before Free, because the second of each pair is limited by
// the first.
void NormaliseParameters(SimulationState& state, ParameterFields& fields)
{
    const char separator = fields.DecimalSeparator();
    state.Diameter =
        NormaliseDiameter(TextToFloat(fields.Text(TParameterField::Diameter), separator));
    fields.SetText(TParameterField::Diameter, FloatToText(state.Diameter, separator));

    state.Step =
        NormaliseStep(TextToFloat(fields.Text(TParameterField::Step), separator), state.Diameter);
    fields.SetText(TParameterField::Step, FloatToText(state.Step, separator));

    state.FluxCount = NormaliseFlux(TextToInt(fields.Text(TParameterField::Flux)));
    fields.SetText(TParameterField::Flux, IntToText(state.FluxCount));
    state.FluxShown = state.FluxCount;

    state.FreeCount = NormaliseFree(TextToInt(fields.Text(TParameterField::Free)), state.FluxCount);
    fields.SetText(TParameterField::Free, IntToText(state.FreeCount));

    state.TotalCount = state.FreeCount + state.FluxCount;
    state.CollisionCount = 0;
    state.CycleCount = 0;
    state.LastCycleCount = 0;
    // Comes after the resets, so the Cycles and Collisions texts show 0.
    SetCountTexts(fields, state);
}

void SetUpScene(SimulationState& state, ParameterFields& fields, const SceneHooks& hooks)
{
    DeriveParticleKind(state);
    NormaliseParameters(state, fields);

    // Calling an empty std::function throws, hence the test.
    if (hooks.Yield)
        hooks.Yield();

    LayOutBodies(state, state.ParticleKind);
    PlaceFreeGranules(state);
    LineUpFlux(state);

    if (hooks.Sprites)
        hooks.Sprites();
}

} // namespace orlith
