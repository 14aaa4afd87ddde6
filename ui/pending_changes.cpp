// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/pending_changes.h"

#include <QFont>

namespace orlith
{

namespace
{

const QString PendingChangeNote = QStringLiteral("Takes effect at Reset");

// Italics and a tooltip for a pending change; the usual face and `note`
// otherwise.
void Mark(QWidget* widget, bool pending, const QString& note)
{
    QFont font = widget->font();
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
    SceneBuilt = true;
    Show(choice);
}

void TPendingChanges::Show(const std::array<bool, 4>& choice) const
{
    if (!SceneBuilt)
        return;
    for (std::size_t i = 0; i < Inputs.size(); ++i)
    {
        const bool pending = Inputs[i]->text() != BuiltTexts[i];
        Mark(Inputs[i], pending, CorrectionNotes[i]);
        Inputs[i]->setAccessibleDescription(pending ? PendingChangeNote : CorrectionNotes[i]);
    }
    const bool choicePending = choice != BuiltChoice;
    for (std::size_t i = 0; i < Marks.size(); ++i)
    {
        const bool pending = choicePending && choice[i];
        Mark(Names[i], pending, QString());
        Marks[i]->setToolTip(pending ? PendingChangeNote : QString());
        Marks[i]->setAccessibleDescription(choice[i] ? QStringLiteral("Chosen")
                                                     : QStringLiteral("Not chosen"));
    }
}

} // namespace orlith
