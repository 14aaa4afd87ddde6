// orlith-sim: the Orlith simulation without a window, for batch runs.

#include "cli/exit_status.h"
#include "cli/headless_run.h"
#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/report_error.h"

#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    orlith::IgnoreBrokenPipes();
    // Help and version texts are collected first, so that a write error
    // reaches the exit status with the system's text.
    std::ostringstream out;
    const orlith::TCommandLine commandLine = orlith::ParseCommandLine(argc, argv, out, std::cerr);
    if (commandLine.Run)
        return orlith::RunHeadless(*commandLine.Run);
    if (!out.str().empty() && !orlith::PrintToStandardOutput(out.str()))
        return orlith::ExitOutputFailure;
    return commandLine.ExitStatus;
}
