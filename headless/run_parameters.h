// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The particle and the four parameter texts of a run, the built-in defaults
// (those the window starts with) until something else is given.

#include "sim/scene.h"
#include "sim/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace orlith
{

// The scene's four texts (with '.' as the decimal separator) and the particle.
struct TRunParameters : TParameterTexts
{
    TRunParameters() : TParameterTexts(DefaultParameterTexts()) {}
    TRunParameters(uint8_t kind, TParameterTexts texts)
        : TParameterTexts(std::move(texts)), ParticleKind(kind)
    {
    }

    uint8_t ParticleKind = KindPositron;
};

} // namespace orlith
