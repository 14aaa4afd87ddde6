// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/options.h"

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "headless/file_name_check.h"
#include "headless/number_text.h"
#include "headless/run_parameters.h"
#include "render/density_map.h"
#include "sim/engine.h"
#include "sim/parameter_limits.h"
#include "sim/particles.h"
#include "sim/text.h"
#include "video/video_format.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <string_view>

namespace orlith
{
namespace
{

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// "positron, electron, meson, proton": the names of the particles in their
// order, the last one after `lastJoin`.
std::string ParticleNames(const std::string& lastJoin)
{
    std::string names;
    for (const TParticle& particle : Particles)
    {
        if (!names.empty())
            names += &particle == &Particles.back() ? lastJoin : std::string(", ");
        names += particle.Name;
    }
    return names;
}

const CLI::Validator ParticleCheck = Checked(
    [](const std::string& value)
    {
        return ParticleKindOfText(value)
                   ? std::string()
                   : Quoted(value) + " is no particle; use " + ParticleNames(", ") + " or 1 to " +
                         std::to_string(Particles.size());
    });

// Decimal digits only, from `low` to `high`; `unit` says what is counted
// ("of cycles ").
CLI::Validator WholeNumberCheck(uint64_t low, uint64_t high, const std::string& unit)
{
    return Checked(
        [=](const std::string& value)
        {
            const auto number = ParseUnsignedDecimal(value);
            return number && *number >= low && *number <= high
                       ? std::string()
                       : Quoted(value) + " is not a whole number " + unit + "from " +
                             std::to_string(low) + " to " + std::to_string(high);
        });
}

constexpr auto LargestCount = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// CLI11 gives an option the next word as its value even when that is another
// option ("--free --json"); such a value is far more often a forgotten one.
const CLI::Validator NotAnOption = Checked(
    [](const std::string& value)
    {
        return value.starts_with("--") || value == "-h"
                   ? Quoted(value) + " looks like an option, not a value"
                   : std::string();
    });

const CLI::Validator FileNameCheck =
    Checked([](const std::string& value) { return FileNameProblem(value).value_or(""); });

const CLI::Validator PictureCheck = Checked(
    [](const std::string& value)
    {
        const std::filesystem::path file(value);
        if (!file.has_filename() || !file.has_stem())
            return std::string("the file name is empty");
        // ".png" alone is a hidden file's name without extension.
        if (!file.has_extension() && PictureFormatOf("x" + file.filename().string()))
            return Quoted(value) + " has no name before the extension; use a name such as field" +
                   file.filename().string();
        return PictureFormatOf(file) ? std::string() : Quoted(value) + " must end in .bmp or .png";
    });

// A build without the video encoder refuses --video before anything runs.
const CLI::Validator VideoCheck = Checked(
    [](const std::string& value)
    {
#ifdef ORLITH_VIDEO_ENCODER
        return VideoFormatOf(value) ? std::string() : Quoted(value) + " must end in .mp4 or .webm";
#else
        return Quoted(value) + " cannot be recorded: this orlith-sim was built without video";
#endif
    });

// A whole number of cycles above 0 that is a multiple of 10; `reason` says why
// in the message.
CLI::Validator TensOfCyclesCheck(const std::string& reason)
{
    return Checked(
        [=](const std::string& value)
        {
            const auto every = ParseNonNegativeDecimal(value);
            return every && *every > 0 && *every % 10 == 0
                       ? std::string()
                       : Quoted(value) +
                             " is not a whole number of cycles that is a multiple of "
                             "10" +
                             reason;
        });
}

// A build without HDF5 refuses --trajectory before anything runs.
const CLI::Validator TrajectoryCheck = Checked(
    []([[maybe_unused]] const std::string& value)
    {
#ifdef ORLITH_TRAJECTORY
        return std::string();
#else
        return Quoted(value) + " cannot be written: this orlith-sim was built without HDF5";
#endif
    });

const CLI::Validator DensityPictureCheck = Checked(
    [](const std::string& value)
    {
        return PictureFormatOf(value) == TPictureFormat::Png ? std::string()
                                                             : Quoted(value) + " must end in .png";
    });

constexpr const char* Description =
    "Runs the Orlith simulation without a window: the same scene setup, cycle engine and field "
    "renderer as the desktop program, for batch runs that can be scripted, repeated and "
    "compared. The same seed and parameters give the same results, byte for byte.";

constexpr const char* Footer =
    R"(Parameter texts are read as the window's fields read them, with '.' as the
decimal separator, and normalised as the window normalises them: a text that
is no number, or a value out of range, is replaced. Each text replaced is
reported on standard error, also with --quiet, with the reason the window's
tooltip gives: "--free: 50 is below the minimum 1000". The values used are
reported. Diameter and Step from the settings file may also have ',' as the
decimal separator, as the window writes them under such a locale.

With --settings, an option given on the command line overrides the value from
the settings file. The file is read, never written.

Outputs are created before the run starts, each as a temporary file beside
it (FILE.orlith-PID.tmp) that replaces FILE only once it is complete and
flushed to the disk: a failure or an interruption never leaves a file cut
short, and an earlier file stays as it was until then. Temporary files that a
killed run left behind are removed by the next run that writes the same
output, which says so. Devices and pipes (/dev/stdout, /dev/null, FIFOs) are
written directly. A file name may not be empty or start with '-' (give such a
file as ./-name). Ctrl-C, SIGTERM and SIGHUP stop the run at the next cycle
boundary and still write every output for the cycles done; a second one ends
the program at once, removing the temporary files and leaving every earlier
file as it was. A time series that cannot be written stops the run at once.

--load-state continues a run saved by --save-state (or by the window) exactly
where it stopped: --cycles then counts the cycles to add, and the report gives
the loaded scene with the cycles and collisions since its setup. The options
that choose a scene (--particle, --free, --flux, --diameter, --step, --seed,
--settings) are refused with it. A state file that is damaged, truncated, of
another format version or byte order is refused, and nothing is run.

The --json key seed is a number up to 18446744073709551615; readers that hold
JSON numbers as doubles keep only 53 bits of it. Seeds taken from the clock
stay below 2^53.

Exit status: 0 done, 1 an output could not be created or written (also a
closed pipe), 2 bad input (nothing was run), 128 + the signal's number when
stopped by one: 130 Ctrl-C (SIGINT), 143 SIGTERM, 129 SIGHUP (outputs
written).)";

void Assign(int64_t& target, uint64_t value)
{
    target = static_cast<int64_t>(value);
}

void Assign(int32_t& target, uint64_t value)
{
    target = static_cast<int32_t>(value);
}

void Assign(std::optional<uint64_t>& target, uint64_t value)
{
    target = value;
}

// An option whose value is a whole number: `check` accepts only decimal
// digits within the range of `target`, which then takes the value.
template <typename T>
CLI::Option* AddNumber(CLI::App& app, const std::string& name, T& target,
                       const CLI::Validator& check, const std::string& help)
{
    return app
        .add_option_function<std::string>(
            name,
            [&target](const std::string& value) { Assign(target, *ParseUnsignedDecimal(value)); },
            help)
        ->check(NotAnOption)
        ->check(check);
}

// The entry of FileOptions named `name`; a name missing there does not compile.
consteval const TFileOption& FileOption(std::string_view name)
{
    for (const TFileOption& option : FileOptions)
        if (name == option.Name)
            return option;
    throw "not an option of FileOptions";
}

// An option that names a file: its value goes through the check of file names
// before `checks`, the option's own.
template <typename... TChecks>
CLI::Option* AddFile(CLI::App& app, TOptions& options, const TFileOption& file,
                     const std::string& help, const TChecks&... checks)
{
    CLI::Option* option = app.add_option(file.Name, options.*file.Field, help)
                              ->type_name("FILE")
                              ->check(FileNameCheck);
    (option->check(checks), ...);
    return option;
}

// An option that sets the text of a parameter field as it is given.
CLI::Option* AddFieldText(CLI::App& app, const std::string& name,
                          std::optional<std::string>& target, const std::string& help)
{
    return app.add_option(name, target, help)->type_name("TEXT")->check(NotAnOption);
}

// The options that set the parameter fields' texts and the particle; each
// chooses a scene, so it goes into `scene` too.
void AddParameterOptions(CLI::App& app, TOptions& options, std::vector<CLI::Option*>& scene)
{
    const TParameterTexts defaults = DefaultParameterTexts();
    scene.push_back(app.add_option_function<std::string>(
                           "--particle",
                           [&](const std::string& value)
                           { options.ParticleKind = ParticleKindOfText(value); },
                           "The particle: " + ParticleNames(" or ") + ", or its number 1 to " +
                               std::to_string(Particles.size()) + " (default " +
                               std::string(ParticleName(TRunParameters{}.ParticleKind)) + ")")
                        ->type_name("NAME")
                        ->check(NotAnOption)
                        ->check(ParticleCheck));
    const auto number = [](double value) { return FloatToText(value, '.'); };
    scene.push_back(AddFieldText(app, "--free", options.Free,
                                 "Text of the Free field, the number of free granules (default " +
                                     defaults.Free + "; becomes " + std::to_string(MinimumFree) +
                                     " to " + std::to_string(PoolCapacity) + " - flux)"));
    scene.push_back(AddFieldText(app, "--flux", options.Flux,
                                 "Text of the Flux field, the number of flux points (default " +
                                     defaults.Flux + "; becomes a multiple of " +
                                     std::to_string(FluxMultiple) + " from 0 to " +
                                     std::to_string(MaximumFlux) + ")"));
    scene.push_back(AddFieldText(app, "--diameter", options.Diameter,
                                 "Text of the Diameter field, the granule diameter (default " +
                                     defaults.Diameter + "; outside " + number(MinimumDiameter) +
                                     " to " + number(MaximumDiameter) + ": " +
                                     number(DefaultDiameter) + ")"));
    scene.push_back(
        AddFieldText(app, "--step", options.Step,
                     "Text of the Step field, the step per cycle (default " + defaults.Step +
                         "; outside diameter/" + number(StepMinimumPart) + " to diameter/" +
                         number(StepMaximumPart) + ": diameter/" + number(StepDefaultPart) + ")"));
}

// The length of the run, its seed and the settings file.
void AddRunOptions(CLI::App& app, TOptions& options, std::vector<CLI::Option*>& scene)
{
    AddNumber(app, "--cycles", options.Cycles, WholeNumberCheck(0, LargestCount, "of cycles "),
              "Run exactly N cycles after the scene setup (default 1000; 0 allowed)")
        ->type_name("N");
    scene.push_back(AddNumber(app, "--seed", options.Seed,
                              WholeNumberCheck(0, std::numeric_limits<uint64_t>::max(), ""),
                              "64-bit seed of the random source, 0 to 18446744073709551615 "
                              "(default: from the clock); always reported")
                        ->type_name("S"));
    scene.push_back(app.add_flag(
        "--settings", options.FromSettings,
        "Take the four texts and the particle from the desktop program's settings file "
        "<documents>/Tandrel/Orlith/orlith.txt; options given as well win"));
}

// The files a run writes or continues from, with the options that shape them.
void AddFileOptions(CLI::App& app, TOptions& options)
{
    AddFile(app, options, FileOption("--dump"),
            "Write the final state as CSV: header pool,index,x,y,heading,contact, one line per "
            "point in use, free granules (pool free) then flux points (pool flux), numbers with "
            "17 significant digits");
    AddFile(app, options, FileOption("--shot"),
            "Write the field picture after the run (after one final redraw): .bmp as a 24-bit "
            "BMP, .png as a PNG",
            PictureCheck);
    AddFile(app, options, FileOption("--csv"),
            "Write a time series as CSV, one row every --every cycles and one for the last cycle "
            "done: cycle,collisions,interval_collisions,seconds,cycles_per_second,"
            "collisions_per_cycle (seconds since the run began; cycles per second and collisions "
            "per cycle over the interval)");
    AddNumber(app, "--every", options.Every, WholeNumberCheck(1, LargestCount, "of cycles "),
              "Cycles between two rows of --csv (default 100)")
        ->type_name("K");
    AddNumber(app, "--threads", options.Threads,
              WholeNumberCheck(1, MaximumEngineThreads, "of threads "),
              "Threads that run the cycles (default: what the engine finds best; 1 runs on one "
              "core); results are the same for any number")
        ->type_name("N");
    AddFile(app, options, FileOption("--load-state"),
            "Continue the run saved in FILE instead of building a scene; --cycles counts the "
            "cycles to add");
    AddFile(app, options, FileOption("--save-state"),
            "Write the whole state after the run (also after Ctrl-C), for --load-state; written "
            "to a temporary file renamed when complete");
    AddFile(app, options, FileOption("--video"),
            "Record the field picture as a video, 1000 x 1000 at 30 frames per second: .mp4 as "
            "H.264, .webm as VP9, both yuv420p; the first frame is the scene as set up, then one "
            "every --frame-every cycles",
            VideoCheck);
    AddNumber(app, "--frame-every", options.FrameEvery,
              TensOfCyclesCheck(" (the field is redrawn every tenth cycle)"),
              "Cycles between two frames of --video, a multiple of 10 (default 10, every redraw "
              "of the field)")
        ->type_name("K");
    AddFile(app, options, FileOption("--density"),
            "Write a PNG map of how often each place held a free granule, sampled every tenth "
            "cycle: viridis on a logarithmic scale, the bodies outlined in white, a colour bar "
            "with its counts",
            DensityPictureCheck);
    AddNumber(app, "--density-size", options.DensitySize,
              WholeNumberCheck(TDensityMap::MinimumSize, TDensityMap::MaximumSize, ""),
              "Cells along each side of the density map, 100 to 4000 (default 500)")
        ->type_name("N");
    AddFile(app, options, FileOption("--density-csv"),
            "Write the density counts as CSV: one line per row of the map from the top of the "
            "world, its counts from the left, comma-separated");
    AddFile(app, options, FileOption("--trajectory"),
            "Write the points' positions, headings and contact codes as the run begins and "
            "every --trajectory-every cycles to an HDF5 file laid out as H5MD "
            "(particles/free and particles/flux), with the box, the parameters and the seed",
            TrajectoryCheck);
    AddNumber(app, "--trajectory-every", options.TrajectoryEvery, TensOfCyclesCheck(""),
              "Cycles between two samples of --trajectory, a multiple of 10 (default 100)")
        ->type_name("K");
}

// What the run prints.
void AddReportOptions(CLI::App& app, TOptions& options)
{
    app.add_flag("--json", options.Json,
                 "Print one JSON object instead of the summary, with the keys particle (1-4), "
                 "free, flux, total, diameter, step, diameter_text, step_text, seed, cycles, "
                 "collisions, seconds, cycles_per_second, threads, and with --video "
                 "video_frames, with --density or --density-csv density_samples");
    app.add_flag("--quiet", options.Quiet,
                 "Print no progress line and no summary (errors, the warning that a signal "
                 "cut the run short, and --json still print); the progress line is shown only "
                 "when standard error is a terminal");
}

} // namespace

TCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err)
{
    CLI::App app(Description, "orlith-sim");
    SetUpCommandLine(app, Footer);

    TOptions options;
    // The options that choose a scene, which --load-state excludes.
    std::vector<CLI::Option*> scene;
    AddParameterOptions(app, options, scene);
    AddRunOptions(app, options, scene);
    AddFileOptions(app, options);
    AddReportOptions(app, options);

    if (const std::optional<int> exit = ParseOrExit(app, argc, argv, out, err))
        return {std::nullopt, *exit};
    // A loaded run keeps its own scene. Checked here rather than with CLI11's
    // excludes, whose help lists the excluded options in an order that
    // changes from one run to the next.
    if (options.LoadStateFile)
        for (const CLI::Option* option : scene)
            if (option->count() > 0)
            {
                err << "orlith-sim: " << option->get_name()
                    << " excludes --load-state (see --help)\n";
                return {std::nullopt, ExitBadInput};
            }
    if (options.ShotFile)
        options.ShotFormat = *PictureFormatOf(*options.ShotFile);
    return {options, ExitOk};
}

bool NeedsField(const TOptions& options)
{
    return options.ShotFile || options.VideoFile || options.SaveStateFile;
}

} // namespace orlith
