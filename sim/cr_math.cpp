// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/cr_math.h"

#include "sim/cr_math_fast.h"
#include "sim/cr_math_slow.h"

namespace orlith
{

double CrSin(double x)
{
    if (const std::optional<double> y = crmath::FastSin(x))
        return *y;
    return crmath::SlowSin(x);
}

double CrCos(double x)
{
    if (const std::optional<double> y = crmath::FastCos(x))
        return *y;
    return crmath::SlowCos(x);
}

double CrAtan(double x)
{
    if (const std::optional<double> y = crmath::FastAtan(x))
        return *y;
    return crmath::SlowAtan(x);
}

TSinCos CrSinCos(double x)
{
    const crmath::TFastSinCos fast = crmath::FastSinCos(x);
    return {fast.Sin ? *fast.Sin : crmath::SlowSin(x), fast.Cos ? *fast.Cos : crmath::SlowCos(x)};
}

} // namespace orlith
