// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// What the window's fields say about the scene: a parameter text or a
// particle choice that differs from what the scene was built from shows in
// italics, with a tooltip that says when it applies; otherwise a parameter
// field's tooltip gives the reason its text was corrected, if it was.

#include "sim/scene.h"
#include "ui/label_control.h"
#include "ui/picture_control.h"

#include <QLineEdit>
#include <QString>
#include <array>
#include <string>

namespace orlith
{

class TPendingChanges
{
  public:
    // The four parameter fields (Free, Flux, Diameter, Step), and the marks
    // and names of the four particles (positron first). All must outlive this.
    TPendingChanges(const std::array<QLineEdit*, 4>& inputs, const std::array<TImage*, 4>& marks,
                    const std::array<TLabel*, 4>& names);

    // The scene is built from the fields' texts as they are now and from
    // `choice`; `notes` are the reasons of the fields' corrections (empty
    // where the text was kept).
    void NoteBuilt(const std::array<bool, 4>& choice, const std::array<QString, 4>& notes);
    // The fields' texts now, as a scene setup is about to read them.
    std::array<std::string, 4> Typed() const;
    // A scene setup read `typed` and wrote its own texts into `fields`: the
    // scene is built from `choice` and those texts, the reasons of the
    // corrections go in the fields' tooltips, and the first shows at once
    // beside its field.
    void NoteSetUp(const std::array<bool, 4>& choice, const std::array<std::string, 4>& typed,
                   const ParameterFields& fields);
    // Marks what differs now, with `choice` the particle chosen now. Nothing
    // before the first scene.
    void Show(const std::array<bool, 4>& choice) const;

  private:
    std::array<QLineEdit*, 4> Inputs;
    std::array<TImage*, 4> Marks;
    std::array<TLabel*, 4> Names;
    std::array<QString, 4> BuiltTexts;
    std::array<bool, 4> BuiltChoice{};
    std::array<QString, 4> CorrectionNotes;
    bool SceneBuilt = false;
};

} // namespace orlith
