// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The file that Shot writes and its format: a Windows bitmap as designed, or
// PNG. The extension the user typed names the format; a name without one of
// the two extensions gets the extension of the filter chosen in the dialog.

#include <QString>
#include <QStringList>

class QWidget;

namespace orlith
{

class TRaster;

// The name filters of the Shot dialog, the bitmap first.
QStringList ShotNameFilters();

// Saves `picture` as the file for `chosen` and `nameFilter`, first asking
// over `parent` before it replaces a file whose name the dialog did not show
// (the one with the extension added). False, after a message box that says
// why, when the picture could not be saved; a declined replacement saves
// nothing and is no failure.
bool SaveShot(QWidget* parent, const TRaster& picture, const QString& chosen,
              const QString& nameFilter);

} // namespace orlith
