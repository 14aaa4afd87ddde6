// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The final state of a run as CSV: the header "pool,index,x,y,heading,contact"
// and one line per point in use, the free granules (pool "free") in pool
// order, then the flux points (pool "flux"). Positions and headings carry 17
// significant digits, enough to read back every double exactly; contact is
// the integer code (0 free, 1 lens 1, 2 biconcave body, 3 lens 2).

#include "sim/state.h"
#include "store/output_file.h"

#include <string>

namespace orlith
{

// The whole CSV text, for outputs that are not files (the web page).
std::string DumpText(const SimulationState& state);

void WriteDump(TOutputFile& file, const SimulationState& state);

} // namespace orlith
