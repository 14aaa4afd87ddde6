// orlith-sim: the Orlith simulation without a window, for batch runs.

#include "cli/headless_run.h"
#include "cli/options.h"

#include <iostream>

int main(int argc, char** argv)
{
    const orlith::TCommandLine commandLine =
        orlith::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!commandLine.Run)
        return commandLine.ExitStatus;
    return orlith::RunHeadless(*commandLine.Run);
}
