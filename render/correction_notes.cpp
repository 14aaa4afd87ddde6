// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/correction_notes.h"

#include "sim/parameter_limits.h"
#include "sim/state.h"
#include "sim/text.h"

#include <algorithm>
#include <optional>

namespace orlith
{
namespace
{

// Explains in one sentence why a typed parameter value differs from the one in use, and gives an
// empty string where there is nothing to explain. The typed and the corrected text go through the
// same parser; a typed text that does not parse gets a note on its form, and a differing value is
// held against a range. That range can depend on other corrected fields, so they must hold the
// texts from after the setup.
bool IsCount(TParameterField field)
{
    return field == TParameterField::Free || field == TParameterField::Flux;
}

bool IsParameter(TParameterField field)
{
    return IsCount(field) || field == TParameterField::Diameter || field == TParameterField::Step;
}

std::optional<double> Parse(TParameterField field, const std::string& text, char separator)
{
    if (IsCount(field))
    {
        const std::optional<int32_t> count = TextToInt(text);
        // Every int32_t fits a double exactly, so counts can be compared with == later.
        return count ? std::optional<double>(*count) : std::nullopt;
    }
    return TextToFloat(text, separator);
}

std::string ValueText(TParameterField field, double value, char separator)
{
    if (IsCount(field))
        return IntToText(static_cast<int64_t>(value));
    return FloatToText(value, separator);
}

// The values of `field` that the scene setup keeps, the other fields as in
// `corrected` (parameter_limits.h).
struct TKeptRange
{
    double Minimum;
    double Maximum;
};

TKeptRange KeptRange(TParameterField field, const ParameterFields& corrected)
{
    switch (field)
    {
    case TParameterField::Free:
        // The largest free count depends on the corrected flux; a flux text that does not parse
        // counts as 0.
        return {MinimumFree, static_cast<double>(MaximumFree(
                                 TextToInt(corrected.Text(TParameterField::Flux)).value_or(0)))};
    case TParameterField::Flux:
        return {0, MaximumFlux};
    case TParameterField::Diameter:
        return {MinimumDiameter, MaximumDiameter};
    // Reached only for Step, as ExplainCorrection turns away the fields that are not parameters;
    // its limits follow from the diameter.
    default:
    {
        const double diameter =
            TextToFloat(corrected.Text(TParameterField::Diameter), corrected.DecimalSeparator())
                .value_or(DefaultDiameter);
        return {MinimumStep(diameter), MaximumStep(diameter)};
    }
    }
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    // Some character other than a blank exists here, so `last` is valid: in " 50 " first is 1 and
    // last is 2, which gives length 2.
    return text.substr(first, last - first + 1);
}

} // namespace

std::string ExplainCorrection(TParameterField field, const std::string& typed,
                              const ParameterFields& corrected)
{
    if (!IsParameter(field))
        return {};
    const char separator = corrected.DecimalSeparator();
    const std::string correctedText = corrected.Text(field);
    const std::optional<double> kept = Parse(field, correctedText, separator);
    const std::string shown = Trimmed(typed);
    const std::optional<double> value = Parse(field, typed, separator);
    if (!kept)
        return {};
    if (!value)
    {
        if (shown.empty())
            return "The field was empty; " + correctedText + " is used";
        std::string note =
            "\"" + shown + "\" is not a " + (IsCount(field) ? "whole number" : "number");
        const char other = separator == '.' ? ',' : '.';
        std::string mended = shown;
        std::replace(mended.begin(), mended.end(), other, separator);
        // The hint appears only if swapping the separator makes the text a number: with '.' in
        // use, "0,01" becomes "0.01" and gets it, while "abc" is unchanged and does not.
        if (!IsCount(field) && mended != shown && TextToFloat(mended, separator))
            note += std::string(" (the decimal separator is \"") + separator + "\")";
        return note + "; " + correctedText + " is used";
    }
    if (*value == *kept)
        return {};

    // Within the limits, only the flux is changed: to a multiple of 100.
    const TKeptRange range = KeptRange(field, corrected);
    if (*value >= range.Minimum && *value <= range.Maximum)
        return shown + " is rounded down to " + correctedText;
    const bool below = *value < range.Minimum;
    const double limit = below ? range.Minimum : range.Maximum;
    std::string note = shown + (below ? " is below the minimum " : " is above the maximum ") +
                       ValueText(field, limit, separator);
    // The sentence already names the limit, so the kept value is added only where the two differ.
    if (limit != *kept)
        note += "; " + correctedText + " is used";
    return note;
}

} // namespace orlith
