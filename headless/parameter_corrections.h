// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The parameter texts that the scene setup replaced, each with the reason in
// the words of the window's tooltips ("50 is below the minimum 1000"), for the
// programs that have no tooltip: orlith-sim and orlith-ensemble print them,
// the Python module warns with them. The texts come from ExplainCorrection
// alone, so every program says the same.

#include "render/correction_notes.h"
#include "sim/scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace orlith
{

struct TParameterCorrection
{
    TParameterField Field; // Free, Flux, Diameter or Step
    std::string Note;      // "\"25k\" is not a whole number; 20000 is used"
};

// The four parameter fields in the order of TParameterTexts: Free, Flux,
// Diameter, Step.
inline constexpr TParameterField ParameterTextFields[] = {
    TParameterField::Free, TParameterField::Flux, TParameterField::Diameter, TParameterField::Step};

// "free", "flux", "diameter" or "step": the field's name as the options and
// arguments of the programs spell it.
std::string_view ParameterFieldName(TParameterField field);

// The texts of `typed` that the scene setup changed into those of
// `corrected`, in the order of ParameterTextFields. A text that was kept and
// only written anew ("0.010" shows as "0.01") is no correction.
std::vector<TParameterCorrection> ParameterCorrections(const TParameterTexts& typed,
                                                       const ParameterFields& corrected);

} // namespace orlith
