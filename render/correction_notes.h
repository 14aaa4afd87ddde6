// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Why the scene setup changed a parameter text that the user typed, in words
// for the field's tooltip: "50 is below the minimum 1000". The limits are the
// scene setup's own (sim/parameter_limits.h).

#include "sim/scene.h"

#include <string>

namespace orlith
{

// The reason why `typed`, the text of `field` before a scene setup, was
// replaced; `corrected` holds every field's text after that setup. Empty when
// the value was kept (the text may have been re-formatted: "0.010" shows as
// "0.01").
std::string ExplainCorrection(TParameterField field, const std::string& typed,
                              const ParameterFields& corrected);

} // namespace orlith
