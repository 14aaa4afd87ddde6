// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The window's file dialogs: Qt's own rather than the desktop's, so that they
// look the same on every desktop and the tests can answer them. A name typed
// without an extension gets the one of the filter chosen (a filter of no one
// extension keeps the last), and the dialog opens in the folder it is given.

#include <QByteArray>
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

// A file dialog of the main window, made each time it is shown and ended
// when it closes. A dialog's list of files watches the folder it shows with
// a file watcher of Qt's own, whose descriptor the window's event loop polls
// at every pump for as long as the dialog lives: the window's five dialogs,
// kept hidden, made every pump of a run take twice as long. (Told to watch
// nothing while hidden, a kept dialog would list the folder as it was when
// first shown.) What the user chose in it, the filter and the dialog's size
// and places, is kept for the next time.
class TFileDialog
{
  public:
    // A dialog as MakeFileDialog makes it, with a size grip if `sizeGrip`.
    TFileDialog(QWidget* parent, QString title, QStringList filters,
                TDialogPurpose purpose = TDialogPurpose::Save, bool sizeGrip = false);

    // As ChooseFile.
    QString Choose(const QString& folder);
    // The filter chosen when the dialog was last shown (the first before).
    QString SelectedNameFilter() const { return Filter; }

  private:
    QWidget* Parent;
    QString Title;
    QStringList Filters;
    TDialogPurpose Purpose;
    bool SizeGrip;
    QString Filter;
    QByteArray State;
    QByteArray Geometry;
};

} // namespace orlith
