#include "ensemble/ensemble_options.h"

#include "cli/file_name_check.h"
#include "cli/number_text.h"
#include "cli/run_parameters.h"
#include "sim/particles.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>
#include <thread>

namespace orlith
{
namespace
{

// Far more runs than any machine makes; the bound keeps a mistyped range from
// filling the memory.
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

std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

constexpr const char* Description =
    "Runs a grid of Orlith configurations (particles x parameter texts), each with every seed, "
    "and summarises the collisions per cycle of each configuration. Each run is exactly the run "
    "that orlith-sim --particle P --seed S ... --cycles N makes. Under mpirun (or srun) rank 0 "
    "hands out the runs and writes the outputs while the other ranks compute; without it the "
    "runs go to --jobs local workers.";

constexpr const char* Footer =
    R"(Lists are separated by commas. Parameter texts are read and normalised as
orlith-sim reads them; configurations whose texts normalise to the same values
are one configuration.

--out holds one JSON line per run: the keys of orlith-sim --json and
collisions_per_cycle. Runs already in it (same particle, free, flux,
diameter_text, step_text, cycles and seed) are skipped, so an ensemble that
was stopped is finished by running the same command again.

--summary is rewritten from the lines of --out after the runs: one row per
configuration of the grid with the number of runs and the mean, the sample
standard deviation and the 95 % confidence interval (Student's t) of the
collisions per cycle.

Exit status: 0 every run done, 1 a run failed or an output file could not be
read or written, 2 bad input (nothing was run).)";

} // namespace

std::optional<std::vector<uint64_t>> ParseSeedList(const std::string& text, uint64_t limit)
{
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    uint64_t count = 0;
    for (const std::string& item : SplitList(text))
    {
        const std::size_t dash = item.find('-');
        const auto first = ParseUnsignedDecimal(item.substr(0, dash));
        const auto last =
            dash == std::string::npos ? first : ParseUnsignedDecimal(item.substr(dash + 1));
        if (!first || !last || *last < *first || *last - *first >= limit - count)
            return std::nullopt;
        count += *last - *first + 1;
        ranges.emplace_back(*first, *last);
    }
    std::vector<uint64_t> seeds;
    seeds.reserve(count);
    for (const auto& [first, last] : ranges)
        for (uint64_t seed = first;; ++seed)
        {
            seeds.push_back(seed);
            if (seed == last)
                break;
        }
    return seeds;
}

TEnsembleCommandLine ParseEnsembleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                              std::ostream& err)
{
    CLI::App app(Description, "orlith-ensemble");
    app.set_version_flag("--version", ORLITH_VERSION,
                         "Print the version (" ORLITH_VERSION ") and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.footer(Footer);
    app.get_formatter()->column_width(28);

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

    const auto checked = [](auto check)
    { return CLI::Validator([check](std::string& value) { return check(value); }, ""); };
    app.add_option("--particles", particles,
                   "Particles: positron, electron, meson, proton or 1 to 4 (default positron)")
        ->type_name("LIST")
        ->check(checked(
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
        ->check(checked(
            [](const std::string& value)
            {
                return ParseSeedList(value, MaximumSeeds)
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
        ->check(checked(
            [](const std::string& value)
            {
                const auto n = ParseNonNegativeDecimal(value);
                return n && *n > 0 ? std::string()
                                   : "'" + value + "' is not a whole number of cycles from 1 to " +
                                         std::to_string(std::numeric_limits<int64_t>::max());
            }));
    const auto fileName =
        checked([](const std::string& value) { return FileNameProblem(value).value_or(""); });
    app.add_option("--out", outFile, "JSON lines of the runs; runs already in it are skipped")
        ->type_name("FILE")
        ->required()
        ->check(fileName);
    app.add_option("--summary", summaryFile, "CSV summary of each configuration")
        ->type_name("FILE")
        ->check(fileName);
    app.add_option("--jobs", jobs,
                   "Local workers when not started by mpirun or srun (default: the cores)")
        ->type_name("K")
        ->check(checked(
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
        err << "orlith-ensemble: " << OneLine(e.what()) << " (see --help)\n";
        return {std::nullopt, 2};
    }

    TEnsembleOptions options;
    for (const std::string& name : SplitList(particles))
        options.Particles.push_back(*ParticleKindOfText(name));
    options.Seeds = *ParseSeedList(seeds, MaximumSeeds);
    options.Free = SplitList(free);
    options.Flux = SplitList(flux);
    options.Diameter = SplitList(diameter);
    options.Step = SplitList(step);
    if (!cycles.empty())
        options.Cycles = *ParseNonNegativeDecimal(cycles);
    options.OutFile = outFile;
    if (!summaryFile.empty())
        options.SummaryFile = summaryFile;
    options.Jobs = jobs.empty()
                       ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))
                       : static_cast<int>(*ParseNonNegativeDecimal(jobs));
    options.Quiet = quiet;
    return {options, 0};
}

} // namespace orlith
