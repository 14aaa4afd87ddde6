// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Why the scene setup changed a parameter text that the user typed, in words
// for the field's tooltip: "50 is below the minimum 1000".
//
// The rules themselves belong to the scene setup. The reasons are found by
// asking it: a scratch scene is set up with trial values (the same text
// conversions, the same normalisation) and the limits are read from what it
// keeps and what it replaces. So the notes follow the rules wherever they
// change, and the program's own state is never touched.

#include "sim/scene.h"

#include <memory>
#include <string>

namespace orlith
{

struct SimulationState;

class TCorrectionNotes final
{
  public:
    TCorrectionNotes();
    ~TCorrectionNotes();

    // The reason why `typed`, the text of `field` before a scene setup, was
    // replaced; `corrected` holds every field's text after that setup. Empty
    // when the value was kept (the text may have been re-formatted: "0.010"
    // shows as "0.01").
    std::string Explain(TParameterField field, const std::string& typed,
                        const ParameterFields& corrected);

  private:
    // The value that the scene setup makes of `value` typed into `field`,
    // the other fields as in `corrected`.
    double Outcome(TParameterField field, double value, const ParameterFields& corrected);
    bool Kept(TParameterField field, double value, const ParameterFields& corrected);
    // The last value kept when going from `kept` towards `refused`.
    double Limit(TParameterField field, double kept, double refused,
                 const ParameterFields& corrected);

    std::unique_ptr<SimulationState> Scratch; // made at the first question
};

} // namespace orlith
