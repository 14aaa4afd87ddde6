// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// "About Orlith": the program's version and build, its licence, and the
// vector unit and the threads that the engine runs with on this machine.

#include <QString>

class QWidget;

namespace orlith
{

// The text of the box, as rich text.
QString AboutText();

// Shows the box, modal to `parent`, until it is closed.
void ShowAboutBox(QWidget* parent);

} // namespace orlith
