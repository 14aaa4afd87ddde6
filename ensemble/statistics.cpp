// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/statistics.h"

#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>

namespace orlith
{

TSampleStatistics SampleStatistics(const std::vector<double>& values)
{
    constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();
    TSampleStatistics statistics;
    statistics.Count = static_cast<int64_t>(values.size());
    const auto n = static_cast<double>(values.size());
    double sum = 0;
    for (const double value : values)
        sum += value;
    statistics.Mean = values.empty() ? NotANumber : sum / n;
    if (values.size() < 2)
    {
        statistics.StandardDeviation = NotANumber;
        statistics.ConfidenceLow = NotANumber;
        statistics.ConfidenceHigh = NotANumber;
        return statistics;
    }
    // Squares of the deviations from the mean rather than of the values:
    // no cancellation when the values are large and close together.
    double squares = 0;
    for (const double value : values)
        squares += (value - statistics.Mean) * (value - statistics.Mean);
    statistics.StandardDeviation = std::sqrt(squares / (n - 1));
    const boost::math::students_t distribution(n - 1);
    const double t = boost::math::quantile(boost::math::complement(distribution, 0.025));
    const double halfWidth = t * statistics.StandardDeviation / std::sqrt(n);
    statistics.ConfidenceLow = statistics.Mean - halfWidth;
    statistics.ConfidenceHigh = statistics.Mean + halfWidth;
    return statistics;
}

} // namespace orlith
