// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// orlith-sim: the Orlith simulation without a window, for batch runs.

#include "cli/headless_run.h"
#include "cli/interrupt.h"

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    // A settings file is in the user's 8-bit encoding, which the desktop
    // program takes from the locale; only the character type is taken over,
    // so that numbers keep '.' everywhere in this program.
    std::setlocale(LC_CTYPE, "");
    orlith::IgnoreBrokenPipes();
    return orlith::RunOrlithSim(argc, argv, orlith::TConsole{stdout, stderr});
}
