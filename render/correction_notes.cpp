// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/correction_notes.h"

#include "sim/state.h"
#include "sim/text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <numeric>
#include <optional>

namespace orlith
{
namespace
{

// The free granule count the trial scenes use where the count does not
// matter: the smallest the setup keeps, so that trials cost little.
constexpr const char* TrialFree = "1000";
constexpr const char* TrialFlux = "0";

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

// The value as a text that reads back as exactly the same value.
std::string ExactText(TParameterField field, double value, char separator)
{
    if (IsCount(field))
        return IntToText(static_cast<int64_t>(value));
    char digits[32];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    std::string text(digits, result.ptr);
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// Doubles in order as integers (negative values below positive ones, both
// zeros alike), so that a search over them takes at most 64 steps.
int64_t OrderKey(double value)
{
    const auto bits = std::bit_cast<int64_t>(value);
    return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
}

double FromOrderKey(int64_t key)
{
    return std::bit_cast<double>(key < 0 ? std::numeric_limits<int64_t>::min() - key : key);
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

TCorrectionNotes::TCorrectionNotes() = default;
TCorrectionNotes::~TCorrectionNotes() = default;

std::string TCorrectionNotes::Explain(TParameterField field, const std::string& typed,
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
        if (!IsCount(field) && mended != shown && TextToFloat(mended, separator))
            note += std::string(" (the decimal separator is \"") + separator + "\")";
        return note + "; " + correctedText + " is used";
    }
    if (*value == *kept)
        return {};

    const bool below = *value < *kept;
    if (!below)
    {
        // A setup that keeps larger values than the one it gave rounds down
        // rather than limits.
        const double largest = std::numeric_limits<double>::max();
        const double top = IsCount(field) ? std::numeric_limits<int32_t>::max() : largest;
        if (Outcome(field, top, corrected) != *kept)
            return shown + " is rounded down to " + correctedText;
    }
    const double limit = Limit(field, *kept, *value, corrected);
    std::string note = shown + (below ? " is below the minimum " : " is above the maximum ") +
                       ValueText(field, limit, separator);
    if (limit != *kept)
        note += "; " + correctedText + " is used";
    return note;
}

double TCorrectionNotes::Outcome(TParameterField field, double value,
                                 const ParameterFields& corrected)
{
    // The parameter steps of the scene setup, without laying out a scene.
    if (!Scratch)
        Scratch = std::make_unique<SimulationState>();
    const char separator = corrected.DecimalSeparator();
    PlainParameterFields trial(separator);
    for (const TParameterField copied : {TParameterField::Diameter, TParameterField::Step,
                                         TParameterField::Flux, TParameterField::Free})
        trial.SetText(copied, corrected.Text(copied));
    // Free depends on Flux, Step on Diameter; nothing depends on Free, and
    // the counts do not touch the lengths.
    if (field != TParameterField::Free)
        trial.SetText(TParameterField::Free, TrialFree);
    if (field != TParameterField::Free && field != TParameterField::Flux)
        trial.SetText(TParameterField::Flux, TrialFlux);
    trial.SetText(field, ExactText(field, value, separator));
    NormaliseParameters(*Scratch, trial);
    switch (field)
    {
    case TParameterField::Diameter:
        return Scratch->Diameter;
    case TParameterField::Step:
        return Scratch->Step;
    case TParameterField::Flux:
        return Scratch->FluxCount;
    default:
        return Scratch->FreeCount;
    }
}

bool TCorrectionNotes::Kept(TParameterField field, double value, const ParameterFields& corrected)
{
    return Outcome(field, value, corrected) == value;
}

double TCorrectionNotes::Limit(TParameterField field, double kept, double refused,
                               const ParameterFields& corrected)
{
    // Halves the span between a kept and a refused value until they are
    // neighbours: whole numbers for the counts, adjacent doubles otherwise.
    const bool count = IsCount(field);
    int64_t keptKey = count ? static_cast<int64_t>(kept) : OrderKey(kept);
    int64_t refusedKey = count ? static_cast<int64_t>(refused) : OrderKey(refused);
    const auto value = [count](int64_t key)
    { return count ? static_cast<double>(key) : FromOrderKey(key); };
    const auto apart = [](int64_t a, int64_t b)
    {
        // The keys of doubles may lie further apart than int64_t reaches.
        const auto high = static_cast<uint64_t>(std::max(a, b));
        const auto low = static_cast<uint64_t>(std::min(a, b));
        return high - low > 1;
    };
    while (apart(keptKey, refusedKey))
    {
        const int64_t middle = std::midpoint(keptKey, refusedKey);
        if (Kept(field, value(middle), corrected))
            keptKey = middle;
        else
            refusedKey = middle;
    }
    return value(keptKey);
}

} // namespace orlith
