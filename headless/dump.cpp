// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/dump.h"

#include "headless/number_text.h"

#include <string>
#include <string_view>

namespace orlith
{
namespace
{

// Builds the dump as one string in memory and hands it to the output file in a single write. Both
// pools pass through the same row writer, so the index starts again at 0 for the flux rows and
// only the pool name tells equal indexes apart.
constexpr int DumpDigits = 17;

void AppendPoints(std::string& text, std::string_view pool, const TGranulePool& points,
                  int32_t count)
{
    // Only the first count entries are in use; a count of 0 adds no rows.
    for (int32_t i = 0; i < count; ++i)
    {
        const auto index = static_cast<std::size_t>(i);
        text += pool;
        text += ',';
        text += std::to_string(i);
        text += ',';
        // At 17 digits 0.1 is written as 0.10000000000000001.
        text += SignificantText(points.X[index], DumpDigits);
        text += ',';
        text += SignificantText(points.Y[index], DumpDigits);
        text += ',';
        text += SignificantText(points.Heading[index], DumpDigits);
        text += ',';
        text += std::to_string(points.Contact[index]);
        text += '\n';
    }
}

} // namespace

std::string DumpText(const SimulationState& state)
{
    std::string text = "pool,index,x,y,heading,contact\n";
    AppendPoints(text, "free", state.GranulePool, state.FreeCount);
    AppendPoints(text, "flux", state.FluxPool, state.FluxCount);
    return text;
}

void WriteDump(TOutputFile& file, const SimulationState& state)
{
    file.Write(DumpText(state));
}

} // namespace orlith
