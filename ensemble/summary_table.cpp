// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/summary_table.h"

#include "ensemble/statistics.h"
#include "headless/number_text.h"
#include "sim/particles.h"

#include <cmath>
#include <map>

namespace orlith
{
namespace
{

std::string Cell(double value)
{
    return std::isfinite(value) ? ShortestText(value) : std::string();
}

} // namespace

std::string FormatSummaryTable(const TEnsembleGrid& grid, const std::vector<TRunRecord>& records)
{
    // The runs of the grid; a run found twice in the file counts once. The
    // values are summed in the order of their keys, not of the file, so that
    // the summary does not depend on the order in which the runs ended.
    std::map<TRunKey, double> found;
    for (const TRunRecord& record : records)
        if (grid.IndexOf(record.Key))
            found.emplace(record.Key, record.CollisionsPerCycle);
    std::map<TConfigurationKey, std::vector<double>> samples;
    for (const auto& [key, value] : found)
        samples[key.Configuration].push_back(value);

    std::string table = "particle,free,flux,diameter,step,runs,mean,sd,ci95_low,ci95_high\n";
    for (const TEnsembleConfiguration& each : grid.Configurations)
    {
        const TConfigurationKey& configuration = each.Key;
        const TSampleStatistics statistics = SampleStatistics(samples[configuration]);
        table += std::string(ParticleName(configuration.Particle)) + ',' +
                 std::to_string(configuration.Free) + ',' + std::to_string(configuration.Flux) +
                 ',' + configuration.DiameterText + ',' + configuration.StepText + ',' +
                 std::to_string(statistics.Count) + ',' + Cell(statistics.Mean) + ',' +
                 Cell(statistics.StandardDeviation) + ',' + Cell(statistics.ConfidenceLow) + ',' +
                 Cell(statistics.ConfidenceHigh) + '\n';
    }
    return table;
}

} // namespace orlith
