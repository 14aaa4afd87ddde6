// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// One run of an ensemble as a JSON line of the output file: the keys of
// orlith-sim --json and collisions_per_cycle.

#include "ensemble/grid.h"
#include "headless/headless_simulation.h"

#include <optional>
#include <string>
#include <string_view>

namespace orlith
{

struct TRunRecord
{
    TRunKey Key;
    double CollisionsPerCycle = 0;
    // The arithmetic the run followed (sim/arithmetic.h); 1 for lines
    // written before the key existed.
    uint32_t Arithmetic = 1;
};

// Makes the run (exactly as orlith-sim makes it) and returns its JSON line,
// ending in "\n". Throws what the run throws (std::bad_alloc).
std::string RunEnsembleMember(const TEnsembleRun& run);

// The record of a line; nothing when the line is not such an object.
std::optional<TRunRecord> ParseRunRecord(std::string_view line);

// True when `text` can be the start of a line that RunEnsembleMember writes,
// cut short (by a stop or a full disk while it was written): the object's
// opening and first key, or the beginning of them, and after them only
// characters that such a line holds.
bool IsCutRunRecord(std::string_view text);

} // namespace orlith
