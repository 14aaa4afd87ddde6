// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The window's file dialogs: Qt's own rather than the desktop's, so that they
// look the same on every desktop and the tests can answer them. A name typed
// without an extension gets the one of the filter chosen (a filter of no one
// extension keeps the last), and the dialog opens in the folder it is given.

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace orlith
{

enum class TDialogPurpose
{
    Save, // any name, the file need not exist
    Open, // an existing file
};

// A dialog titled `title` over `parent` with `filters` ("PNG picture (*.png)"
// and the like, the default first).
QFileDialog* MakeFileDialog(QWidget* parent, const QString& title, const QStringList& filters,
                            TDialogPurpose purpose = TDialogPurpose::Save);

// Shows `dialog` in `folder`; the file chosen, or an empty text when the
// dialog was cancelled.
QString ChooseFile(QFileDialog& dialog, const QString& folder);

} // namespace orlith
