// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/pending_changes.h"

#include "render/correction_notes.h"

#include <QFont>
#include <QToolTip>

namespace orlith
{

namespace
{

// Keeps the field texts and the particle choice that the scene was built from and marks the
// widgets that differ from them. NoteBuilt records that state and Show compares the widgets with
// it. Around a setup that rewrites the fields, Typed comes before it and NoteSetUp after, since
// the fields no longer hold the typed texts by then.
const QString PendingChangeNote = QStringLiteral("Takes effect at Reset");

// The parameter fields in the order of the inputs.
constexpr std::array<TParameterField, 4> InputFields{
    TParameterField::Free, TParameterField::Flux, TParameterField::Diameter, TParameterField::Step};

// Italics and a tooltip for a pending change; the usual face and `note`
// otherwise.
void Mark(QWidget* widget, bool pending, const QString& note)
{
    QFont font = widget->font();
    // A font set anew sends the widget a change event, so one with the right slant is left alone.
    if (font.italic() != pending)
    {
        font.setItalic(pending);
        widget->setFont(font);
    }
    widget->setToolTip(pending ? PendingChangeNote : note);
}

} // namespace

TPendingChanges::TPendingChanges(const std::array<QLineEdit*, 4>& inputs,
                                 const std::array<TImage*, 4>& marks,
                                 const std::array<TLabel*, 4>& names)
    : Inputs(inputs), Marks(marks), Names(names)
{
}

void TPendingChanges::NoteBuilt(const std::array<bool, 4>& choice,
                                const std::array<QString, 4>& notes)
{
    for (std::size_t i = 0; i < Inputs.size(); ++i)
        BuiltTexts[i] = Inputs[i]->text();
    BuiltChoice = choice;
    CorrectionNotes = notes;
    // Set before Show, which does nothing until a scene is built.
    SceneBuilt = true;
    Show(choice);
}

std::array<std::string, 4> TPendingChanges::Typed() const
{
    std::array<std::string, 4> typed;
    for (std::size_t i = 0; i < Inputs.size(); ++i)
        typed[i] = Inputs[i]->text().toStdString();
    return typed;
}

void TPendingChanges::NoteSetUp(const std::array<bool, 4>& choice,
                                const std::array<std::string, 4>& typed,
                                const ParameterFields& fields)
{
    std::array<QString, 4> notes;
    for (std::size_t i = 0; i < Inputs.size(); ++i)
        notes[i] = QString::fromStdString(ExplainCorrection(InputFields[i], typed[i], fields));
    NoteBuilt(choice, notes);
    for (std::size_t i = 0; i < Inputs.size(); ++i)
    {
        // Only the first correction on a visible field pops up, as Qt shows one tooltip at a time;
        // the others wait in their fields' tooltips.
        if (notes[i].isEmpty() || !Inputs[i]->isVisible())
            continue;
        QToolTip::showText(Inputs[i]->mapToGlobal(QPoint(0, Inputs[i]->height())), notes[i],
                           Inputs[i]);
        break;
    }
}

void TPendingChanges::Show(const std::array<bool, 4>& choice) const
{
    if (!SceneBuilt)
        return;
    for (std::size_t i = 0; i < Inputs.size(); ++i)
    {
        // Texts are compared, not values: 1.0 over a built 1 is pending, and typing 1 again brings
        // the field's correction note back.
        const bool pending = Inputs[i]->text() != BuiltTexts[i];
        Mark(Inputs[i], pending, CorrectionNotes[i]);
        Inputs[i]->setAccessibleDescription(pending ? PendingChangeNote : CorrectionNotes[i]);
    }
    const bool choicePending = choice != BuiltChoice;
    for (std::size_t i = 0; i < Marks.size(); ++i)
    {
        // Only the newly chosen particle is marked: built with the first and now on the second,
        // just the second name turns italic.
        const bool pending = choicePending && choice[i];
        Mark(Names[i], pending, QString());
        Marks[i]->setToolTip(pending ? PendingChangeNote : QString());
        Marks[i]->setAccessibleDescription(choice[i] ? QStringLiteral("Chosen")
                                                     : QStringLiteral("Not chosen"));
    }
}

} // namespace orlith
