// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// orlith-sim: the Orlith simulation without a window, for batch runs.

#include "cli/headless_run.h"
#include "cli/interrupt.h"

#include <cstdio>

int main(int argc, char** argv)
{
    orlith::IgnoreBrokenPipes();
    return orlith::RunOrlithSim(argc, argv, orlith::TConsole{stdout, stderr});
}
