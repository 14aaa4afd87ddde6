#include "cli/options.h"

#include "cli/exit_status.h"
#include "cli/number_text.h"
#include "cli/particle_names.h"
#include "ui/density_map.h"
#include "video/video_encoder.h"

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

// Validators: an empty result accepts the value, any other text is the
// message that CLI11 prefixes with the option's name.
CLI::Validator Checked(std::function<std::string(const std::string&)> check)
{
    return CLI::Validator([check = std::move(check)](std::string& value) { return check(value); },
                          "");
}

const CLI::Validator ParticleCheck = Checked(
    [](const std::string& value)
    {
        return ParticleKindOf(value) ? std::string()
                                     : Quoted(value) + " is no particle; use positron, electron, "
                                                       "meson, proton or 1 to 4";
    });

const CLI::Validator CyclesCheck = Checked(
    [](const std::string& value)
    {
        return ParseNonNegativeDecimal(value)
                   ? std::string()
                   : Quoted(value) + " is not a whole number of cycles from 0 to " +
                         std::to_string(std::numeric_limits<int64_t>::max());
    });

const CLI::Validator EveryCheck = Checked(
    [](const std::string& value)
    {
        const auto every = ParseNonNegativeDecimal(value);
        return every && *every > 0 ? std::string()
                                   : Quoted(value) + " is not a whole number of cycles from 1 to " +
                                         std::to_string(std::numeric_limits<int64_t>::max());
    });

const CLI::Validator ThreadsCheck = Checked(
    [](const std::string& value)
    {
        const auto threads = ParseNonNegativeDecimal(value);
        return threads && *threads >= 1 && *threads <= MaximumThreadsOption
                   ? std::string()
                   : Quoted(value) + " is not a whole number of threads from 1 to " +
                         std::to_string(MaximumThreadsOption);
    });

const CLI::Validator SeedCheck = Checked(
    [](const std::string& value)
    {
        return ParseUnsignedDecimal(value)
                   ? std::string()
                   : Quoted(value) + " is not a whole number from 0 to " +
                         std::to_string(std::numeric_limits<uint64_t>::max());
    });

// CLI11 gives an option the next word as its value even when that is another
// option ("--free --json"); such a value is far more often a forgotten one.
const CLI::Validator NotAnOption = Checked(
    [](const std::string& value)
    {
        return value.starts_with("--") || value == "-h"
                   ? Quoted(value) + " looks like an option, not a value"
                   : std::string();
    });

const CLI::Validator FileNameCheck = Checked(
    [](const std::string& value)
    { return value.empty() ? std::string("the file name is empty") : std::string(); });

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

const CLI::Validator VideoCheck = Checked(
    [](const std::string& value) {
        return VideoFormatOf(value) ? std::string() : Quoted(value) + " must end in .mp4 or .webm";
    });

const CLI::Validator FrameEveryCheck = Checked(
    [](const std::string& value)
    {
        const auto every = ParseNonNegativeDecimal(value);
        return every && *every > 0 && *every % 10 == 0
                   ? std::string()
                   : Quoted(value) + " is not a whole number of cycles that is a multiple of 10 "
                                     "(the field is redrawn every tenth cycle)";
    });

const CLI::Validator DensityPictureCheck = Checked(
    [](const std::string& value) {
        return PictureFormatOf(value) == TPictureFormat::Png ? std::string()
                                                             : Quoted(value) + " must end in .png";
    });

const CLI::Validator DensitySizeCheck = Checked(
    [](const std::string& value)
    {
        const auto size = ParseNonNegativeDecimal(value);
        return size && *size >= TDensityMap::MinimumSize && *size <= TDensityMap::MaximumSize
                   ? std::string()
                   : Quoted(value) + " is not a whole number from " +
                         std::to_string(TDensityMap::MinimumSize) + " to " +
                         std::to_string(TDensityMap::MaximumSize);
    });

constexpr const char* Description =
    "Runs the Orlith simulation without a window: the same scene setup, cycle engine and field "
    "renderer as the desktop program, for batch runs that can be scripted, repeated and "
    "compared. The same seed and parameters give the same results, byte for byte.";

constexpr const char* Footer =
    R"(Parameter texts are read as the window's fields read them, with '.' as the
decimal separator, and normalised as the window normalises them: a text that
is no number, or a value out of range, is replaced. The values used are
reported. Diameter and Step from the settings file may also have ',' as the
decimal separator, as the window writes them under such a locale.

With --settings, an option given on the command line overrides the value from
the settings file. The file is read, never written.

Outputs are created before the run starts, each as a temporary file beside
it (FILE.PID.tmp) that replaces FILE only once it is complete and flushed to
the disk: a failure or an interruption never leaves a file cut short, and an
earlier file stays as it was until then. Devices and pipes (/dev/stdout,
/dev/null, FIFOs) are written directly. Ctrl-C, SIGTERM and SIGHUP stop the
run at the next cycle boundary and still write every output for the cycles
done; a second one ends the program at once, removing the temporary files and
leaving every earlier file as it was. A time series that cannot be written
stops the run at once.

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

// The message of a parse error, on one line, with the program's name.
std::string OneLine(const std::string& text)
{
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace

TCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err)
{
    CLI::App app(Description, "orlith-sim");
    app.set_version_flag("--version", ORLITH_VERSION,
                         "Print the version (" ORLITH_VERSION ") and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.footer(Footer);
    app.get_formatter()->column_width(28);

    std::string particle;
    std::string free;
    std::string flux;
    std::string diameter;
    std::string step;
    std::string cycles;
    std::string threads;
    std::string seed;
    std::string dump;
    std::string shot;
    std::string csv;
    std::string every;
    std::string loadState;
    std::string saveState;
    std::string video;
    std::string frameEvery;
    std::string density;
    std::string densitySize;
    std::string densityCsv;
    bool fromSettings = false;
    bool json = false;
    bool quiet = false;

    CLI::Option* particleOption =
        app.add_option("--particle", particle,
                       "The particle: positron, electron, meson or proton, or its number 1 to 4 "
                       "(default positron)")
            ->type_name("NAME")
            ->check(NotAnOption)
            ->check(ParticleCheck);
    CLI::Option* freeOption =
        app.add_option("--free", free,
                       "Text of the Free field, the number of free granules (default 20000; "
                       "becomes 1000 to 50000 - flux)")
            ->type_name("TEXT")
            ->check(NotAnOption);
    CLI::Option* fluxOption =
        app.add_option("--flux", flux,
                       "Text of the Flux field, the number of flux points (default 500; becomes a "
                       "multiple of 100 from 0 to 1000)")
            ->type_name("TEXT")
            ->check(NotAnOption);
    CLI::Option* diameterOption =
        app.add_option("--diameter", diameter,
                       "Text of the Diameter field, the granule diameter (default 0.01; outside "
                       "0.005 to 0.05: 0.01)")
            ->type_name("TEXT")
            ->check(NotAnOption);
    CLI::Option* stepOption =
        app.add_option("--step", step,
                       "Text of the Step field, the step per cycle (default 0.002; outside "
                       "diameter/20 to diameter/2: diameter/10)")
            ->type_name("TEXT")
            ->check(NotAnOption);
    CLI::Option* cyclesOption =
        app.add_option("--cycles", cycles,
                       "Run exactly N cycles after the scene setup (default 1000; 0 allowed)")
            ->type_name("N")
            ->check(NotAnOption)
            ->check(CyclesCheck);
    CLI::Option* seedOption =
        app.add_option("--seed", seed,
                       "64-bit seed of the random source, 0 to 18446744073709551615 (default: "
                       "from the clock); always reported")
            ->type_name("S")
            ->check(NotAnOption)
            ->check(SeedCheck);
    CLI::Option* settingsOption = app.add_flag("--settings", fromSettings,
                 "Take the four texts and the particle from the desktop program's settings file "
                 "<documents>/Tandrel/Orlith/orlith.txt; options given as well win");
    CLI::Option* dumpOption =
        app.add_option("--dump", dump,
                       "Write the final state as CSV: header pool,index,x,y,heading,contact, one "
                       "line per point in use, free granules (pool free) then flux points (pool "
                       "flux), numbers with 17 significant digits")
            ->type_name("FILE")
            ->check(NotAnOption)
            ->check(FileNameCheck);
    CLI::Option* shotOption =
        app.add_option("--shot", shot,
                       "Write the field picture after the run (after one final redraw): .bmp as a "
                       "24-bit BMP, .png as a PNG")
            ->type_name("FILE")
            ->check(NotAnOption)
            ->check(PictureCheck);
    CLI::Option* csvOption =
        app.add_option("--csv", csv,
                       "Write a time series as CSV, one row every --every cycles and one for the "
                       "last cycle done: cycle,collisions,interval_collisions,seconds,"
                       "cycles_per_second,collisions_per_cycle (seconds since the run began; "
                       "cycles per second and collisions per cycle over the interval)")
            ->type_name("FILE")
            ->check(NotAnOption)
            ->check(FileNameCheck);
    CLI::Option* everyOption =
        app.add_option("--every", every, "Cycles between two rows of --csv (default 100)")
            ->type_name("K")
            ->check(NotAnOption)
            ->check(EveryCheck);
    CLI::Option* threadsOption =
        app.add_option("--threads", threads,
                       "Threads that run the cycles (default: what the engine finds best; 1 runs "
                       "on one core); results are the same for any number")
            ->type_name("N")
            ->check(NotAnOption)
            ->check(ThreadsCheck);
    CLI::Option* loadStateOption =
        app.add_option("--load-state", loadState,
                       "Continue the run saved in FILE instead of building a scene; --cycles "
                       "counts the cycles to add")
            ->type_name("FILE")
            ->excludes(particleOption)
            ->excludes(freeOption)
            ->excludes(fluxOption)
            ->excludes(diameterOption)
            ->excludes(stepOption)
            ->excludes(seedOption)
            ->excludes(settingsOption);
    CLI::Option* saveStateOption =
        app.add_option("--save-state", saveState,
                       "Write the whole state after the run (also after Ctrl-C), for "
                       "--load-state; written to a temporary file renamed when complete")
            ->type_name("FILE");
    CLI::Option* videoOption =
        app.add_option("--video", video,
                       "Record the field picture as a video, 1000 x 1000 at 30 frames per "
                       "second: .mp4 as H.264, .webm as VP9, both yuv420p; the first frame is "
                       "the scene as set up, then one every --frame-every cycles")
            ->type_name("FILE")
            ->check(NotAnOption)
            ->check(VideoCheck);
    CLI::Option* frameEveryOption =
        app.add_option("--frame-every", frameEvery,
                       "Cycles between two frames of --video, a multiple of 10 (default 10, "
                       "every redraw of the field)")
            ->type_name("K")
            ->check(NotAnOption)
            ->check(FrameEveryCheck);
    CLI::Option* densityOption =
        app.add_option("--density", density,
                       "Write a PNG map of how often each place held a free granule, sampled "
                       "every tenth cycle: viridis on a logarithmic scale, the bodies outlined "
                       "in white, a colour bar with its counts")
            ->type_name("FILE")
            ->check(NotAnOption)
            ->check(DensityPictureCheck);
    CLI::Option* densitySizeOption =
        app.add_option("--density-size", densitySize,
                       "Cells along each side of the density map, 100 to 4000 (default 500)")
            ->type_name("N")
            ->check(NotAnOption)
            ->check(DensitySizeCheck);
    CLI::Option* densityCsvOption =
        app.add_option("--density-csv", densityCsv,
                       "Write the density counts as CSV: one line per row of the map from the "
                       "top of the world, its counts from the left, comma-separated")
            ->type_name("FILE")
            ->check(NotAnOption)
            ->check(FileNameCheck);
    app.add_flag("--json", json,
                 "Print one JSON object instead of the summary, with the keys particle (1-4), "
                 "free, flux, total, diameter, step, diameter_text, step_text, seed, cycles, "
                 "collisions, seconds, cycles_per_second, threads, and with --video "
                 "video_frames, with --density or --density-csv density_samples");
    app.add_flag("--quiet", quiet,
                 "Print no progress line and no summary (errors and --json still print); the "
                 "progress line is shown only when standard error is a terminal");

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::CallForHelp& e)
    {
        return {std::nullopt, app.exit(e, out, err)};
    }
    catch (const CLI::CallForVersion& e)
    {
        return {std::nullopt, app.exit(e, out, err)};
    }
    catch (const CLI::ParseError& e)
    {
        err << "orlith-sim: " << OneLine(e.what()) << " (see --help)\n";
        return {std::nullopt, ExitBadInput};
    }

    TOptions options;
    if (particleOption->count() > 0)
        options.ParticleKind = ParticleKindOf(particle);
    if (freeOption->count() > 0)
        options.Free = free;
    if (fluxOption->count() > 0)
        options.Flux = flux;
    if (diameterOption->count() > 0)
        options.Diameter = diameter;
    if (stepOption->count() > 0)
        options.Step = step;
    options.FromSettings = fromSettings;
    if (cyclesOption->count() > 0)
        options.Cycles = *ParseNonNegativeDecimal(cycles);
    if (seedOption->count() > 0)
        options.Seed = ParseUnsignedDecimal(seed);
    if (dumpOption->count() > 0)
        options.DumpFile = dump;
    if (shotOption->count() > 0)
    {
        options.ShotFile = shot;
        options.ShotFormat = *PictureFormatOf(shot);
    }
    if (csvOption->count() > 0)
        options.CsvFile = csv;
    if (everyOption->count() > 0)
        options.Every = *ParseNonNegativeDecimal(every);
    if (threadsOption->count() > 0)
        options.Threads = static_cast<int>(*ParseNonNegativeDecimal(threads));
    if (loadStateOption->count() > 0)
        options.LoadStateFile = loadState;
    if (saveStateOption->count() > 0)
        options.SaveStateFile = saveState;
    if (videoOption->count() > 0)
        options.VideoFile = video;
    if (frameEveryOption->count() > 0)
        options.FrameEvery = *ParseNonNegativeDecimal(frameEvery);
    if (densityOption->count() > 0)
        options.DensityFile = density;
    if (densitySizeOption->count() > 0)
        options.DensitySize = static_cast<int32_t>(*ParseNonNegativeDecimal(densitySize));
    if (densityCsvOption->count() > 0)
        options.DensityCsvFile = densityCsv;
    options.Json = json;
    options.Quiet = quiet;
    return {options, ExitOk};
}

} // namespace orlith
