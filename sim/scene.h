// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Scene setup: turns the four parameter texts and the particle choice into a
// complete initial scene, writing the normalised texts back.

#include "sim/state.h"

#include <array>
#include <functional>
#include <string>

namespace orlith
{

// The field texts the scene setup reads (the four parameters) and writes (all
// seven). In the window each is an edit box; headless, a plain text.
enum class TParameterField
{
    Diameter,
    Step,
    Flux,
    Free,
    Total,
    Cycles,
    Collisions,
};
inline constexpr std::size_t ParameterFieldCount = 7;

class ParameterFields
{
  public:
    virtual ~ParameterFields() = default;
    virtual std::string Text(TParameterField field) const = 0;
    virtual void SetText(TParameterField field, const std::string& text) = 0;
    // The user's decimal separator, for reading and writing Diameter and Step.
    virtual char DecimalSeparator() const = 0;
};

// ParameterFields held as plain texts, for builds and tools without a window.
class PlainParameterFields final : public ParameterFields
{
  public:
    explicit PlainParameterFields(char decimalSeparator = '.') : Separator(decimalSeparator) {}

    std::string Text(TParameterField field) const override { return Texts[Index(field)]; }
    void SetText(TParameterField field, const std::string& text) override
    {
        Texts[Index(field)] = text;
    }
    char DecimalSeparator() const override { return Separator; }

  private:
    static std::size_t Index(TParameterField field) { return static_cast<std::size_t>(field); }

    std::array<std::string, ParameterFieldCount> Texts{};
    char Separator;
};

// The four parameter texts of a scene, in the order Free, Flux, Diameter,
// Step.
struct TParameterTexts
{
    std::string Free;
    std::string Flux;
    std::string Diameter;
    std::string Step;

    friend bool operator==(const TParameterTexts&, const TParameterTexts&) = default;
};

// The texts a program starts with before any setting or option applies:
// 20000 free granules, a flux of 500, Diameter 0.01 and Step a fifth of it,
// written with `decimalSeparator`.
TParameterTexts DefaultParameterTexts(char decimalSeparator = '.');

// The four parameter texts of `fields`, and the four written into them.
TParameterTexts ParameterTextsOf(const ParameterFields& fields);
void SetParameterTexts(ParameterFields& fields, const TParameterTexts& texts);
// Total, Cycles and Collisions as `state` counts them.
void SetCountTexts(ParameterFields& fields, const SimulationState& state);

// Hooks through which the window takes part in a setup. An empty hook does
// nothing.
struct SceneHooks
{
    // Called once, after every text is written and before the bodies are laid
    // out: the window lets pending events run.
    std::function<void()> Yield;
    // Called last, once both pools are filled: the window stamps the sprites.
    std::function<void()> Sprites;
};

// The parameter steps of the scene setup: reads the four parameter texts,
// sets Diameter, Step, FluxCount (and FluxShown), FreeCount and TotalCount
// to their normalised values, resets the counters, and writes all seven texts
// back. The values then lie within the limits of parameter_limits.h:
// Diameter from 0.005 to 0.05, Step from Diameter / 20 to Diameter / 2,
// FluxCount a multiple of 100 from 0 to 1000, FreeCount from 1000 to
// 50000 - FluxCount.
void NormaliseParameters(SimulationState& state, ParameterFields& fields);

// Builds the scene: particle kind from the choice flags, normalised parameters
// and texts, counters reset, bodies laid out, free granules placed at random
// outside the keep-out, the flux block lined up. Records beyond the new counts
// are not touched. Call only while no run is in progress.
void SetUpScene(SimulationState& state, ParameterFields& fields, const SceneHooks& hooks = {});

} // namespace orlith
