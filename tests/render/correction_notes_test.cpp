// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The reasons given for a corrected parameter text, for each way the scene
// setup corrects one: no number, an empty field, below or above a limit (with
// and without another value used), a flux rounded down, a limit that follows
// another field, and the decimal separator.

#include "render/correction_notes.h"
#include "sim/scene.h"
#include "sim/state.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace orlith
{
namespace
{

// A row may stop after the note, since the members behind it have defaults. They fill in order, so
// a row that sets the diameter must spell out the flux first, even when it repeats "500".
struct NoteCase
{
    // Becomes part of the GoogleTest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    TParameterField field;
    const char* typed;
    // The whole expected text, compared exactly. Empty means the typed text needs no explanation,
    // even where its spelling is not the plainest, as with "0.010" or " 3000 ".
    const char* note;
    // The other fields' texts; the typed field's is replaced.
    const char* flux = "500";
    // Must be written with the row's own separator: under ',' the default "0.01" would not read as
    // a number, so those rows pass "0,01" or "0,05".
    const char* diameter = "0.01";
    char separator = '.';
};

class CorrectionNoteTest : public testing::TestWithParam<NoteCase>
{
};

// The corrected fields and the text as typed go to ExplainCorrection separately, because the
// correction may have replaced that text in the fields by then.
TEST_P(CorrectionNoteTest, SaysWhyTheTextWasReplaced)
{
    const NoteCase& c = GetParam();
    PlainParameterFields fields(c.separator);
    fields.SetText(TParameterField::Free, "20000");
    fields.SetText(TParameterField::Flux, c.flux);
    fields.SetText(TParameterField::Diameter, c.diameter);
    // Inside the step limits for a diameter of 0.01, which are 0.0005 and 0.005.
    fields.SetText(TParameterField::Step, c.separator == '.' ? "0.002" : "0,002");
    // Has to follow the four texts above, or one of them would overwrite the typed one.
    fields.SetText(c.field, c.typed);
    auto state = std::make_unique<SimulationState>();
    // Must run before the note is asked for, so that the fields hold the values used. With a
    // diameter of "0.3" they then hold 0.01, and the step minimum in the note is 0.0005.
    NormaliseParameters(*state, fields);
    EXPECT_EQ(ExplainCorrection(c.field, c.typed, fields), c.note);
}

constexpr auto Free = TParameterField::Free;
constexpr auto Flux = TParameterField::Flux;
constexpr auto Diameter = TParameterField::Diameter;
constexpr auto Step = TParameterField::Step;

// The free maximum and the flux add up to 50000: 49500 with 500, 49000 with 1000. The step limits
// are a twentieth and half of the diameter, and a tenth replaces a bad step: 0.05 gives a minimum
// of 0.0025 and 0.005 used. Some rows sit on number edges: 2147483648 no longer fits an int32_t
// while 2147483647 does, and 0.050000000000000003 is the same double as 0.05 while
// 0.05000000000000001 is a larger one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorrectionNoteTest,
    testing::Values(
        NoteCase{"KeptFree", Free, "3000", ""},
        NoteCase{"KeptButWrittenAnew", Diameter, "0.010", ""},
        NoteCase{"KeptWithSpaces", Free, " 3000 ", ""},
        NoteCase{"FreeNoWholeNumber", Free, "25k", "\"25k\" is not a whole number; 20000 is used"},
        NoteCase{"FreeWithThousands", Free, "25,000",
                 "\"25,000\" is not a whole number; 20000 is used"},
        NoteCase{"FreeBeyondInt32", Free, "2147483648",
                 "\"2147483648\" is not a whole number; 20000 is used"},
        NoteCase{"FreeEmpty", Free, "  ", "The field was empty; 20000 is used"},
        NoteCase{"FreeBelowMinimum", Free, "999", "999 is below the minimum 1000"},
        NoteCase{"FreeAboveMaximum", Free, "49501", "49501 is above the maximum 49500"},
        NoteCase{"FreeMaximumFollowsFlux", Free, "49500", "49500 is above the maximum 49000",
                 "1000"},
        NoteCase{"FluxRoundedDown", Flux, "999", "999 is rounded down to 900"},
        NoteCase{"FluxBelowMinimum", Flux, "-5", "-5 is below the minimum 0"},
        NoteCase{"FluxAboveMaximum", Flux, "1001", "1001 is above the maximum 1000"},
        NoteCase{"FluxLargest", Flux, "2147483647", "2147483647 is above the maximum 1000"},
        NoteCase{"DiameterAboveMaximum", Diameter, "0.05000000000000001",
                 "0.05000000000000001 is above the maximum 0.05; 0.01 is used"},
        NoteCase{"DiameterJustBelowMinimum", Diameter, "0.0049999999999999",
                 "0.0049999999999999 is below the minimum 0.005; 0.01 is used"},
        NoteCase{"DiameterAtTheLimits", Diameter, "0.050000000000000003", ""},
        NoteCase{"DiameterZero", Diameter, "-0", "-0 is below the minimum 0.005; 0.01 is used"},
        NoteCase{"DiameterNotANumber", Diameter, "nan", "\"nan\" is not a number; 0.01 is used"},
        NoteCase{"DiameterOtherSeparator", Diameter, "0,01",
                 "\"0,01\" is not a number (the decimal separator is \".\"); 0.01 is used"},
        NoteCase{"DiameterCommaSeparator", Diameter, "0.06",
                 "\"0.06\" is not a number (the decimal separator is \",\"); 0,01 is used", "500",
                 "0,01", ','},
        NoteCase{"DiameterCommaBelow", Diameter, "1e-300",
                 "1e-300 is below the minimum 0,005; 0,01 is used", "500", "0,01", ','},
        NoteCase{"StepAboveMaximum", Step, "0.9", "0.9 is above the maximum 0.005; 0.001 is used"},
        NoteCase{"StepBelowMinimum", Step, "0.00049999",
                 "0.00049999 is below the minimum 0.0005; 0.001 is used"},
        NoteCase{"StepAtTheMinimum", Step, "0.0005", ""},
        NoteCase{"StepLimitsFollowTheDiameter", Step, "0.002",
                 "0.002 is below the minimum 0.0025; 0.005 is used", "500", "0.05"},
        NoteCase{"StepLimitsOfTheCorrectedDiameter", Step, "0.0001",
                 "0.0001 is below the minimum 0.0005; 0.001 is used", "500", "0.3"},
        NoteCase{"StepCommaSeparator", Step, "0,002",
                 "0,002 is below the minimum 0,0025; 0,005 is used", "500", "0,05", ','},
        NoteCase{"StepNotANumber", Step, "inf", "\"inf\" is not a number; 0.001 is used"}),
    [](const testing::TestParamInfo<NoteCase>& info) { return info.param.name; });

// "abc" is no number, so a parameter field would get a note for it.
TEST(CorrectionNoteTest, FieldsThatAreNoParametersHaveNoNotes)
{
    PlainParameterFields fields;
    auto state = std::make_unique<SimulationState>();
    SetParameterTexts(fields, DefaultParameterTexts());
    NormaliseParameters(*state, fields);
    for (const TParameterField field :
         {TParameterField::Total, TParameterField::Cycles, TParameterField::Collisions})
        EXPECT_EQ(ExplainCorrection(field, "abc", fields), "");
}

} // namespace
} // namespace orlith
