// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The correctly rounded functions (sim/cr_math.h) under test, and MPFR as
// their reference: it computes the exactly rounded double of sin, cos and
// atan directly.

#include <cstdint>
#include <mpfr.h>
#include <optional>
#include <ostream>
#include <string>

namespace orlith::test
{

enum class TMathFunction
{
    Sin,
    Cos,
    Atan
};

const char* FunctionName(TMathFunction function);
// For gtest's messages and the names of the parameterised tests.
void PrintTo(TMathFunction function, std::ostream* out);

// The function under test: CrSin, CrCos or CrAtan.
double CrOf(TMathFunction function, double x);
// Its fast path (no value: the slow path decides) and its slow path.
std::optional<double> FastOf(TMathFunction function, double x);
double SlowOf(TMathFunction function, double x);

// MPFR's value of the function rounded to the nearest double, subnormal
// results included.
double MpfrRounded(TMathFunction function, double x);

// One MPFR number of the given precision.
class TMpfr
{
  public:
    explicit TMpfr(mpfr_prec_t precision) { mpfr_init2(Value, precision); }
    ~TMpfr() { mpfr_clear(Value); }
    TMpfr(const TMpfr&) = delete;
    TMpfr& operator=(const TMpfr&) = delete;

    operator mpfr_ptr() { return Value; }

  private:
    mpfr_t Value;
};

// Both NaN, or the same bits (so +0 and -0 differ).
bool SameDouble(double a, double b);

// x as a C99 hexadecimal literal, exact, for messages.
std::string Hex(double x);

} // namespace orlith::test
