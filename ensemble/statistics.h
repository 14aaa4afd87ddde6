// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Mean, sample standard deviation and the 95 % confidence interval of the
// mean of a sample, from Student's t distribution with n - 1 degrees of
// freedom.

#include <cstdint>
#include <vector>

namespace orlith
{

struct TSampleStatistics
{
    int64_t Count = 0;
    double Mean = 0;
    // Not a number for fewer than two values, where they are undefined.
    double StandardDeviation = 0;
    double ConfidenceLow = 0;
    double ConfidenceHigh = 0;
};

// The statistics of `values`; for an empty sample the mean is not a number.
TSampleStatistics SampleStatistics(const std::vector<double>& values);

} // namespace orlith
