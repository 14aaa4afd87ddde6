// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Arguments at which the correctly rounded functions are hardest to round:
// the fast path's error bound cannot decide most of them.

#include "tests/sim/cr_math_reference.h"

#include <vector>

namespace orlith::test
{

struct THardCase
{
    TMathFunction Function;
    double X;
};

// Arguments whose exact result lies very near the midpoint of two doubles,
// most of them too near for the fast path's error bound. MPFR gives the
// expected results at test time.
inline const THardCase HardCases[] = {
    // From the published worst cases of Lefevre and Muller's search
    // (testlibm data): 44 to 55 bits after the rounding bit equal to it.
    {TMathFunction::Sin, 0x1.3b727649b9393p+0},
    {TMathFunction::Sin, 0x1.54b3504c6b4a3p-1},
    {TMathFunction::Sin, 0x1.0102947e7003bp-3},
    {TMathFunction::Sin, 0x1.043e268ba402ap+1},
    {TMathFunction::Sin, 0x1.184a0aa58192p-24},
    {TMathFunction::Sin, 0x1.039d88c480fccp-22},
    {TMathFunction::Sin, 0x1.2daf8e028c6c9p+0},
    {TMathFunction::Sin, 0x1.306705e372fb7p+1},
    {TMathFunction::Sin, 0x1.23f40dccdef72p+0},
    {TMathFunction::Sin, 0x1.0aedf4dd4ccf8p-2},
    {TMathFunction::Sin, 0x1.1da5d5a23306dp+0},
    {TMathFunction::Sin, 0x1.184a0aa58191fp-24},
    {TMathFunction::Sin, 0x1.28fef55a2d3a4p-1},
    {TMathFunction::Sin, 0x1.009ee184a02e7p-8},
    {TMathFunction::Sin, 0x1.5d9b876341713p+1},
    {TMathFunction::Sin, 0x1.273a233829bc6p+0},
    {TMathFunction::Sin, 0x1.00874a5f9fc33p-13},
    {TMathFunction::Sin, 0x1.6417b6cbed906p-1},
    {TMathFunction::Sin, 0x1.1b44eae436cb3p-1},
    {TMathFunction::Sin, 0x1.63ee34129c226p-1},
    {TMathFunction::Sin, 0x1.156eb7ebe052ep-1},
    {TMathFunction::Sin, 0x1.57006c1b011c8p+0},
    {TMathFunction::Sin, 0x1.034c2318b3f2dp+0},
    {TMathFunction::Sin, 0x1.06800e629d673p-23},
    {TMathFunction::Cos, 0x1.6b8a6273d7c21p+0},
    {TMathFunction::Cos, 0x1.3aca9ac4d718dp+0},
    {TMathFunction::Cos, 0x1.2c2fc595456a7p-25},
    {TMathFunction::Cos, 0x1.5369480174816p-23},
    {TMathFunction::Cos, 0x1.44a6045114759p-2},
    {TMathFunction::Cos, 0x1.2f9422c23c47fp-24},
    {TMathFunction::Cos, 0x1.62140864c6b4bp-2},
    {TMathFunction::Cos, 0x1.33c42213ee0cep-23},
    {TMathFunction::Cos, 0x1.22b826533dc99p+0},
    {TMathFunction::Cos, 0x1.299e011188579p-23},
    {TMathFunction::Cos, 0x1.28c17b9337835p-24},
    {TMathFunction::Cos, 0x1.30bed7646b2aep+0},
    {TMathFunction::Cos, 0x1.08d8dd3b1d9adp-23},
    {TMathFunction::Cos, 0x1.0f16c6f632009p+0},
    {TMathFunction::Cos, 0x1.13463fa37014fp-24},
    {TMathFunction::Cos, 0x1.4bc876ba7f6f2p-23},
    {TMathFunction::Cos, 0x1.306bb705ae7c8p-23},
    {TMathFunction::Cos, 0x1.40cc8b6d657c7p-23},
    {TMathFunction::Cos, 0x1.00147eec5cfa5p+0},
    {TMathFunction::Cos, 0x1.2b5524ae12792p-23},
    {TMathFunction::Cos, 0x1.0f876ccdf6cd9p-25},
    {TMathFunction::Cos, 0x1.1257c5187fd0cp-23},
    {TMathFunction::Cos, 0x1.35c1fe2237f1cp+0},
    {TMathFunction::Cos, 0x1.4c302d61cc84ep-2},
    {TMathFunction::Atan, 0x1.02a3ad2ef6f4bp-24},
    {TMathFunction::Atan, 0x1.0061c6a5a887fp-1},
    {TMathFunction::Atan, 0x1.0270788163062p+32},
    {TMathFunction::Atan, 0x1.01e1d333de0f9p+0},
    {TMathFunction::Atan, 0x1.0010debd6372dp+15},
    {TMathFunction::Atan, 0x1.00a8cd1e7388fp+23},
    {TMathFunction::Atan, 0x1.02355f5dccedbp+0},
    {TMathFunction::Atan, 0x1.000321dec01a8p-10},
    {TMathFunction::Atan, 0x1.03a10ac883ef2p+34},
    {TMathFunction::Atan, 0x1.0170623242316p+26},
    {TMathFunction::Atan, 0x1.00376e5478868p+0},
    {TMathFunction::Atan, 0x1.036012ff1b124p+29},
    {TMathFunction::Atan, 0x1.002aa39031ec4p-22},
    {TMathFunction::Atan, 0x1.002657c1a3eap+1},
    {TMathFunction::Atan, 0x1.0124f5587c85bp+0},
    {TMathFunction::Atan, 0x1.00b0231682966p+28},
    {TMathFunction::Atan, 0x1.0046774e5a34fp+20},
    {TMathFunction::Atan, 0x1.02e31c106942fp+0},
    {TMathFunction::Atan, 0x1.0136abc19c1a3p+0},
    {TMathFunction::Atan, 0x1.01c0a1152aec2p+28},
    {TMathFunction::Atan, 0x1.02b0f61cdef74p+39},
    {TMathFunction::Atan, 0x1.03cd8a262e15dp+0},
    {TMathFunction::Atan, 0x1.02d1ac0b4acdap+0},
    {TMathFunction::Atan, 0x1.015010c5a285ap+42},
    // The hardest of the flat-point construction below (FlatPointArguments),
    // 27 to 59 bits after the rounding bit equal to it.
    {TMathFunction::Sin, 0x1.921fb1c31e6efp+0},
    {TMathFunction::Sin, 0x1.921fb3c6efdf4p+0},
    {TMathFunction::Sin, 0x1.921fb40e026e8p+0},
    {TMathFunction::Sin, 0x1.921fb4cc87294p+0},
    {TMathFunction::Sin, 0x1.921fb25b45bd4p+0},
    {TMathFunction::Sin, 0x1.921fb1f46976ap+0},
    {TMathFunction::Cos, 0x1.6a09e667f3bcdp-27},
    {TMathFunction::Cos, 0x1.2c2fc595456a7p-25},
    {TMathFunction::Cos, 0x1.fdfefefebe3dbp-24},
    {TMathFunction::Cos, 0x1.726d41832a0cp-24},
    {TMathFunction::Cos, 0x1.94c583ada5b53p-26},
    {TMathFunction::Cos, 0x1.5369480174816p-23},
    {TMathFunction::Atan, 0x1.ccda26ad0cd1cp+47},
    {TMathFunction::Atan, 0x1.49ff16b9c1e3ep+52},
    {TMathFunction::Atan, 0x1.7832b157bce0fp+47},
    {TMathFunction::Atan, 0x1.f18063de29328p+34},
    {TMathFunction::Atan, 0x1.46f7b61809a1cp+37},
    {TMathFunction::Atan, 0x1.20538781986c3p+51},
    // The engine arguments nearest a midpoint among 10^7 random ones (2 10^6
    // for atan), 21 to 25 bits.
    {TMathFunction::Sin, 0x1.776dd55421114p+0},
    {TMathFunction::Sin, 0x1.483e3140c2505p+2},
    {TMathFunction::Sin, 0x1.d989a2e0fe9e1p+1},
    {TMathFunction::Sin, 0x1.84c0253b8c35bp+2},
    {TMathFunction::Cos, 0x1.0822582981efep+1},
    {TMathFunction::Cos, 0x1.62d51309bb9f5p+0},
    {TMathFunction::Cos, 0x1.1b025d34b0f8bp+2},
    {TMathFunction::Cos, 0x1.67bfc992854bp+1},
    {TMathFunction::Atan, -0x1.644cdbea74c8p+0},
    {TMathFunction::Atan, -0x1.30df605ca55d2p+5},
    {TMathFunction::Atan, -0x1.3fba21378e5a9p+3},
    {TMathFunction::Atan, 0x1.8a64c48e0d9c4p-3},
};

// The hard cases of `function`, each with both signs.
inline std::vector<double> HardArguments(TMathFunction function)
{
    std::vector<double> arguments;
    for (const THardCase& hard : HardCases)
        if (hard.Function == function)
        {
            arguments.push_back(hard.X);
            arguments.push_back(-hard.X);
        }
    return arguments;
}

} // namespace orlith::test
