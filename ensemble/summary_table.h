// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The summary of an ensemble as CSV, one row per configuration of the grid:
// particle,free,flux,diameter,step,runs,mean,sd,ci95_low,ci95_high
// where the statistics are those of the collisions per cycle of the runs of
// the configuration found in the output file. Cells of undefined statistics
// (fewer than two runs) are empty.

#include "ensemble/grid.h"
#include "ensemble/run_record.h"

#include <string>
#include <vector>

namespace orlith
{

std::string FormatSummaryTable(const TEnsembleGrid& grid, const std::vector<TRunRecord>& records);

} // namespace orlith
