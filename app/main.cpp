// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Orlith Simulator: the desktop program. Creates the one simulation state and
// the main window, then runs the event loop until the window asks to end.

#include "app/command_line.h"
#include "sim/state.h"
#include "ui/Unit1.h"
#include "ui/application_icon.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

int main(int argc, char** argv)
{
    if (const std::optional<int> status = orlith::AnswerHelpOrVersion(argc, argv, std::cout))
        return *status;
    QApplication application(argc, argv);
    // Every top-level window has its own task-bar button on Qt's desktops.
    QApplication::setApplicationName(QStringLiteral("Orlith Simulator"));
    QApplication::setApplicationVersion(QStringLiteral(ORLITH_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("orlith"));
    QApplication::setWindowIcon(orlith::ApplicationIcon());

    // About 9 MB with both point pools: on the heap, zero-filled, once.
    const auto state = std::make_unique<orlith::SimulationState>();
    orlith::TForm1 Form1(*state);
    // Creation asks to end when there is no documents folder; it has already
    // said so to the user.
    if (Form1.ApplicationEndRequested())
        return EXIT_FAILURE;
    Form1.show();
    return QApplication::exec();
}
