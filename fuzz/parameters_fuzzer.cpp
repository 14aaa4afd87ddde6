// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The normalisation of the four parameter texts. Input: one byte choosing the
// decimal separator ('.' when even, ',' when odd), then the Diameter, Step,
// Flux and Free texts, separated by newlines.
//
// Properties: the values lie in their ranges; the texts written back read as
// those values (the integers exactly, the decimals within the 15 significant
// digits that they show); normalising the written texts once more keeps
// Diameter, Flux and Free, and a further pass changes nothing at all.

#include "fuzz/fuzz_check.h"
#include "sim/scene.h"
#include "sim/state.h"
#include "sim/text.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace
{

using orlith::PlainParameterFields;
using orlith::SimulationState;
using orlith::TParameterField;

constexpr std::array<TParameterField, 7> AllFields{
    TParameterField::Diameter,  TParameterField::Step,  TParameterField::Flux,
    TParameterField::Free,      TParameterField::Total, TParameterField::Cycles,
    TParameterField::Collisions};

bool SameTexts(const PlainParameterFields& a, const PlainParameterFields& b)
{
    for (const TParameterField field : AllFields)
        if (a.Text(field) != b.Text(field))
            return false;
    return true;
}

bool ReadsAs(const std::string& text, double value, char separator)
{
    const std::optional<double> read = orlith::TextToFloat(text, separator);
    return read && std::fabs(*read - value) <= 1e-14 * value;
}

bool ReadsAs(const std::string& text, int32_t value)
{
    return orlith::TextToInt(text) == value;
}

void CheckRanges(const SimulationState& state)
{
    ORLITH_FUZZ_CHECK(state.Diameter >= 0.005 && state.Diameter <= 0.05);
    ORLITH_FUZZ_CHECK(state.Step >= state.Diameter / 20 && state.Step <= state.Diameter / 2);
    ORLITH_FUZZ_CHECK(state.FluxCount >= 0 && state.FluxCount <= 1000 &&
                      state.FluxCount % 100 == 0);
    ORLITH_FUZZ_CHECK(state.FluxShown == state.FluxCount);
    ORLITH_FUZZ_CHECK(state.FreeCount >= 1000 && state.FreeCount <= 50000 - state.FluxCount);
    ORLITH_FUZZ_CHECK(state.TotalCount == state.FreeCount + state.FluxCount);
    ORLITH_FUZZ_CHECK(state.CycleCount == 0 && state.LastCycleCount == 0 &&
                      state.CollisionCount == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // About 9 MB: made once.
    static const std::unique_ptr<SimulationState> State = std::make_unique<SimulationState>();
    if (size == 0)
        return 0;
    const char separator = data[0] % 2 == 0 ? '.' : ',';
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    PlainParameterFields fields(separator);
    for (const TParameterField field : {TParameterField::Diameter, TParameterField::Step,
                                        TParameterField::Flux, TParameterField::Free})
    {
        const std::size_t end = rest.find('\n');
        fields.SetText(field, std::string(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    SimulationState& state = *State;
    orlith::NormaliseParameters(state, fields);
    CheckRanges(state);
    ORLITH_FUZZ_CHECK(ReadsAs(fields.Text(TParameterField::Diameter), state.Diameter, separator));
    ORLITH_FUZZ_CHECK(ReadsAs(fields.Text(TParameterField::Step), state.Step, separator));
    ORLITH_FUZZ_CHECK(ReadsAs(fields.Text(TParameterField::Flux), state.FluxCount));
    ORLITH_FUZZ_CHECK(ReadsAs(fields.Text(TParameterField::Free), state.FreeCount));
    ORLITH_FUZZ_CHECK(ReadsAs(fields.Text(TParameterField::Total), state.TotalCount));

    PlainParameterFields again = fields;
    orlith::NormaliseParameters(state, again);
    CheckRanges(state);
    for (const TParameterField field :
         {TParameterField::Diameter, TParameterField::Flux, TParameterField::Free})
        ORLITH_FUZZ_CHECK(again.Text(field) == fields.Text(field));

    PlainParameterFields third = again;
    orlith::NormaliseParameters(state, third);
    ORLITH_FUZZ_CHECK(SameTexts(third, again));
    return 0;
}
