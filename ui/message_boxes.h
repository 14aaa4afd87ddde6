// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The main window's messages, each a modal box over `parent` titled with the
// program's name.

#include <QString>

class QWidget;

namespace orlith
{

void ShowError(QWidget* parent, const QString& text);
void ShowInformation(QWidget* parent, const QString& text);
// `what` failed for `file` because of `error`: "<what> as "<file>": <error>."
void ShowSaveFailure(QWidget* parent, const QString& what, const QString& file,
                     const QString& error);
// Whether the user lets `path`, which exists, be replaced.
bool AskToReplace(QWidget* parent, const QString& path);

} // namespace orlith
