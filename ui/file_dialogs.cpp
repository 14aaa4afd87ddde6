// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/file_dialogs.h"

#include <QRegularExpression>
#include <memory>
#include <utility>

namespace orlith
{
namespace
{

// The extension, without the dot, of the first pattern of a filter: "png" for
// "PNG picture (*.png)"; empty for "All files (*)".
QString FilterSuffix(const QString& filter)
{
    // The opening parenthesis is part of the pattern, so only the first extension counts: "(*.jpg
    // *.jpeg)" gives "jpg". Being static, the expression is built once.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QFileDialog* MakeFileDialog(QWidget* parent, const QString& title, const QStringList& filters,
                            TDialogPurpose purpose)
{
    auto* dialog = new QFileDialog(parent, title);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    const bool saving = purpose == TDialogPurpose::Save;
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilters(filters);
    // With nothing selected yet, the current filter is the first of the list.
    dialog->setDefaultSuffix(FilterSuffix(dialog->selectedNameFilter()));
    // A filter of no one extension ("All files (*)") keeps the last one.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog](const QString& filter)
                     {
                         if (const QString suffix = FilterSuffix(filter); !suffix.isEmpty())
                             dialog->setDefaultSuffix(suffix);
                     });
    return dialog;
}

QString ChooseFile(QFileDialog& dialog, const QString& folder)
{
    dialog.setDirectory(folder);
    // Blocks until the user closes the dialog; the emptiness check keeps constFirst() from reading
    // an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Filter reads the member Filters, not the moved-from parameter, so Filters must stay declared
// before it; an empty list gives an empty filter.
TFileDialog::TFileDialog(QWidget* parent, QString title, QStringList filters,
                         TDialogPurpose purpose, bool sizeGrip)
    : Parent(parent), Title(std::move(title)), Filters(std::move(filters)), Purpose(purpose),
      SizeGrip(sizeGrip), Filter(Filters.value(0))
{
}

QString TFileDialog::Choose(const QString& folder)
{
    // Deleted on return although it has a parent, which would otherwise keep it alive.
    const std::unique_ptr<QFileDialog> dialog(MakeFileDialog(Parent, Title, Filters, Purpose));
    dialog->setSizeGripEnabled(SizeGrip);
    // Restored before ChooseFile runs, since the saved state holds a directory too and would
    // override `folder`.
    if (!State.isEmpty())
        dialog->restoreState(State);
    if (!Geometry.isEmpty())
        dialog->restoreGeometry(Geometry);
    dialog->selectNameFilter(Filter);
    // Needed because filterSelected reports the user's choice, not selectNameFilter().
    if (const QString suffix = FilterSuffix(Filter); !suffix.isEmpty())
        dialog->setDefaultSuffix(suffix);
    const QString chosen = ChooseFile(*dialog, folder);
    // Read while the dialog still exists, and kept after a cancel as well.
    Filter = dialog->selectedNameFilter();
    State = dialog->saveState();
    Geometry = dialog->saveGeometry();
    return chosen;
}

} // namespace orlith
