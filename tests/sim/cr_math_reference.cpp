// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/sim/cr_math_reference.h"

#include "sim/cr_math.h"
#include "sim/cr_math_fast.h"
#include "sim/cr_math_slow.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orlith::test
{

// Maps a TMathFunction value to the function under test, to its fast or slow path, or to MPFR's
// reference result, so that one test loop can serve sine, cosine and arctangent. A test takes the
// expected value from MpfrRounded, compares it through SameDouble and prints mismatches with Hex.
// The returns after the switches are reached only by a value outside the enum.
const char* FunctionName(TMathFunction function)
{
    switch (function)
    {
    case TMathFunction::Sin:
        return "Sin";
    case TMathFunction::Cos:
        return "Cos";
    case TMathFunction::Atan:
        return "Atan";
    }
    return "?";
}

void PrintTo(TMathFunction function, std::ostream* out)
{
    *out << FunctionName(function);
}

double CrOf(TMathFunction function, double x)
{
    switch (function)
    {
    case TMathFunction::Sin:
        return CrSin(x);
    case TMathFunction::Cos:
        return CrCos(x);
    case TMathFunction::Atan:
        return CrAtan(x);
    }
    return 0;
}

std::optional<double> FastOf(TMathFunction function, double x)
{
    switch (function)
    {
    case TMathFunction::Sin:
        return crmath::FastSin(x);
    case TMathFunction::Cos:
        return crmath::FastCos(x);
    case TMathFunction::Atan:
        return crmath::FastAtan(x);
    }
    return std::nullopt;
}

double SlowOf(TMathFunction function, double x)
{
    switch (function)
    {
    case TMathFunction::Sin:
        return crmath::SlowSin(x);
    case TMathFunction::Cos:
        return crmath::SlowCos(x);
    case TMathFunction::Atan:
        return crmath::SlowAtan(x);
    }
    return 0;
}

double MpfrRounded(TMathFunction function, double x)
{
    // The exponent range of doubles in MPFR's terms (significands in
    // [1/2, 1)), so that mpfr_subnormalize rounds tiny results as a double
    // would be.
    const mpfr_exp_t savedMin = mpfr_get_emin();
    // The exponent range is global MPFR state, so it is saved here and put back before returning;
    // otherwise later MPFR work would run in the narrow range.
    const mpfr_exp_t savedMax = mpfr_get_emax();
    // The smallest subnormal is 2^-1074 = 1/2 * 2^-1073, hence -1073.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    // 53 bits hold any double's significand, so the argument is taken over exactly.
    TMpfr argument(53);
    TMpfr result(53);
    mpfr_set_d(argument, x, MPFR_RNDN);
    int inexact = 0;
    switch (function)
    {
    case TMathFunction::Sin:
        inexact = mpfr_sin(result, argument, MPFR_RNDN);
        break;
    case TMathFunction::Cos:
        inexact = mpfr_cos(result, argument, MPFR_RNDN);
        break;
    case TMathFunction::Atan:
        inexact = mpfr_atan(result, argument, MPFR_RNDN);
        break;
    }
    // The ternary value tells which way the first rounding went, so shortening to a subnormal does
    // not round twice. This needs the exponent range set above.
    mpfr_subnormalize(result, inexact, MPFR_RNDN);
    const double value = mpfr_get_d(result, MPFR_RNDN);
    mpfr_set_emin(savedMin);
    mpfr_set_emax(savedMax);
    return value;
}

bool SameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

std::string Hex(double x)
{
    // The longest finite result, such as -0x1.fffffffffffffp+1023, takes 24 characters and the
    // terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

} // namespace orlith::test
