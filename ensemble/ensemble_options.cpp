// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/ensemble_options.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "headless/file_name_check.h"
#include "headless/number_text.h"
#include "headless/parameter_corrections.h"
#include "headless/run_parameters.h"
#include "sim/particles.h"
#include "sim/usable_processors.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>
#include <sstream>

namespace orlith
{
namespace
{

// Far more runs than any machine makes: the bound catches a mistyped range.
constexpr uint64_t MaximumSeeds = 10'000'000;
constexpr int MaximumJobs = 1024;

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

constexpr const char* Description =
    "Runs a grid of Orlith configurations (particles x parameter texts), each with every seed, "
    "and summarises the collisions per cycle of each configuration. Each run is exactly the run "
    "that orlith-sim --particle P --seed S ... --cycles N makes. Under mpirun (or srun "
    "--mpi=pmix) rank 0 hands out the runs and writes the outputs while the other ranks "
    "compute; without it the runs go to --jobs local workers.";

constexpr const char* Footer =
    R"(Lists are separated by commas. Parameter texts are read and normalised as
orlith-sim reads them; configurations whose texts normalise to the same values
are one configuration. Each text replaced is reported on standard error, also
with --quiet, with the reason orlith-sim gives, and so are the texts that made
one configuration.

--out holds one JSON line per run: the keys of orlith-sim --json and
collisions_per_cycle. Runs already in it (same particle, free, flux,
diameter_text, step_text, cycles and seed) are skipped, so an ensemble that
was stopped is finished by running the same command again; a run's line that
the stop cut short is removed. A file that is no run log is refused and left
as it is. The file is locked while the ensemble runs: a second orlith-ensemble
on it is refused.

--summary is rewritten from the lines of --out after the runs: one row per
configuration of the grid with the number of runs and the mean, the sample
standard deviation and the 95 % confidence interval (Student's t) of the
collisions per cycle.

Under Slurm, srun --mpi=pmix starts the tasks as one MPI world (Open MPI
speaks PMIx; srun --mpi=pmi2 fails). Tasks that MPI does not join, such as
those of srun --mpi=none, are refused with status 2 before anything is run:
each of them would make the whole ensemble.

Exit status: 0 every run done, 1 a run failed, an output file could not be
read or written or --out is in use by another ensemble, 2 bad input, an --out
that is no run log or tasks outside one MPI world (nothing was run).)";

} // namespace

TEnsembleCommandLine ParseEnsembleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                              std::ostream& err)
{
    CLI::App app(Description, "orlith-ensemble");
    SetUpCommandLine(app, Footer);

    const TRunParameters defaults;
    std::string particles = "positron";
    std::string seeds;
    std::string free = defaults.Free;
    std::string flux = defaults.Flux;
    std::string diameter = defaults.Diameter;
    std::string step = defaults.Step;
    std::string cycles;
    std::string jobs;
    std::string outFile;
    std::string summaryFile;
    bool quiet = false;

    app.add_option("--particles", particles,
                   "Particles: positron, electron, meson, proton or 1 to 4 (default positron)")
        ->type_name("LIST")
        ->check(Checked(
            [](const std::string& value)
            {
                for (const std::string& name : SplitList(value))
                    if (!ParticleKindOfText(name))
                        return "'" + name +
                               "' is no particle; use positron, electron, meson, "
                               "proton or 1 to 4";
                return std::string();
            }));
    app.add_option("--seeds", seeds, "Seeds of every configuration, e.g. 1-32 or 1,5,10-19")
        ->type_name("LIST")
        ->required()
        ->check(Checked(
            [](const std::string& value)
            {
                return TSeedList::Parse(value, MaximumSeeds)
                           ? std::string()
                           : "'" + value +
                                 "' is not a list of whole numbers and ranges A-B "
                                 "(A <= B) with at most " +
                                 std::to_string(MaximumSeeds) + " seeds";
            }));
    app.add_option("--free", free, "Texts of the Free field (default 20000)")->type_name("LIST");
    app.add_option("--flux", flux, "Texts of the Flux field (default 500)")->type_name("LIST");
    app.add_option("--diameter", diameter, "Texts of the Diameter field (default 0.01)")
        ->type_name("LIST");
    app.add_option("--step", step, "Texts of the Step field (default 0.002)")->type_name("LIST");
    app.add_option("--cycles", cycles, "Cycles of every run (default 1000)")
        ->type_name("N")
        ->check(Checked(
            [](const std::string& value)
            {
                const auto n = ParseNonNegativeDecimal(value);
                return n && *n > 0 ? std::string()
                                   : "'" + value + "' is not a whole number of cycles from 1 to " +
                                         std::to_string(std::numeric_limits<int64_t>::max());
            }));
    const auto fileName =
        Checked([](const std::string& value) { return FileNameProblem(value).value_or(""); });
    app.add_option("--out", outFile, "JSON lines of the runs; runs already in it are skipped")
        ->type_name("FILE")
        ->required()
        ->check(fileName);
    app.add_option("--summary", summaryFile, "CSV summary of each configuration")
        ->type_name("FILE")
        ->check(fileName);
    app.add_option(
           "--jobs", jobs,
           "Local workers when not started by mpirun or srun (default: the processors it may "
           "run on)")
        ->type_name("K")
        ->check(Checked(
            [](const std::string& value)
            {
                const auto n = ParseNonNegativeDecimal(value);
                return n && *n > 0 && *n <= MaximumJobs
                           ? std::string()
                           : "'" + value + "' is not a whole number from 1 to " +
                                 std::to_string(MaximumJobs);
            }));
    app.add_flag("--quiet", quiet,
                 "No progress line (shown only when standard error is a terminal)");

    if (const std::optional<int> exit = ParseOrExit(app, argc, argv, out, err))
        return {std::nullopt, *exit};

    TEnsembleOptions options;
    for (const std::string& name : SplitList(particles))
        options.Particles.push_back(*ParticleKindOfText(name));
    options.Seeds = *TSeedList::Parse(seeds, MaximumSeeds);
    options.Free = SplitList(free);
    options.Flux = SplitList(flux);
    options.Diameter = SplitList(diameter);
    options.Step = SplitList(step);
    for (const TParameterField field : ParameterTextFields)
        if (app.get_option("--" + std::string(ParameterFieldName(field)))->count() == 0)
            options.DefaultTexts.insert(field);
    if (!cycles.empty())
        options.Cycles = *ParseNonNegativeDecimal(cycles);
    options.OutFile = outFile;
    if (!summaryFile.empty())
        options.SummaryFile = summaryFile;
    options.Jobs =
        jobs.empty() ? UsableProcessors() : static_cast<int>(*ParseNonNegativeDecimal(jobs));
    options.Quiet = quiet;
    return {options, 0};
}

TEnsembleCommandLine ReadEnsembleCommandLine(int argc, const char* const* argv, bool prints)
{
    // Collected first, so that a write error reaches the exit status.
    std::ostringstream out;
    std::ostringstream err;
    TEnsembleCommandLine commandLine = ParseEnsembleCommandLine(argc, argv, out, err);
    if (!prints)
        return commandLine;
    const TConsole console{stdout, stderr, "orlith-ensemble"};
    std::fputs(err.str().c_str(), console.Err);
    if (!commandLine.Run && !out.str().empty() && !console.Print(out.str()))
        commandLine.ExitStatus = 1;
    return commandLine;
}

} // namespace orlith
