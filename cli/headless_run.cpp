#include "cli/headless_run.h"

#include "cli/batch_run.h"
#include "cli/dump.h"
#include "cli/exit_status.h"
#include "cli/headless_host.h"
#include "cli/headless_simulation.h"
#include "cli/interrupt.h"
#include "cli/progress.h"
#include "cli/report_error.h"
#include "cli/run_outputs.h"
#include "cli/run_parameters.h"
#include "cli/summary.h"
#include "cli/time_series.h"
#include "sim/clock.h"
#include "ui/picture_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace orlith
{
namespace
{

// False, reported, when the picture could not be encoded.
bool WritePicture(TOutputFile& file, const TRaster& field, TPictureFormat format)
{
    const std::vector<uint8_t> bytes =
        format == TPictureFormat::Png ? EncodePng(field) : EncodeBitmap(field);
    if (bytes.empty())
    {
        ReportError(file.Path().string() + ": the picture could not be encoded");
        return false;
    }
    file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

bool PrintReport(const std::string& text)
{
    errno = 0;
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return true;
    ReportError(std::string("standard output: ") + std::strerror(errno != 0 ? errno : EIO));
    return false;
}

} // namespace

int RunHeadless(const TOptions& options)
{
    std::string error;
    const std::optional<TRunParameters> parameters = ResolveRunParameters(options, error);
    if (!parameters)
    {
        ReportError(error);
        return ExitBadInput;
    }
    TRunOutputs outputs;
    if (const std::optional<int> failure = outputs.Open(options))
        return *failure;
    const std::atomic<bool>& interrupted = InstallInterruptHandler();

    const uint64_t seed = options.Seed ? *options.Seed : ClockSeed();
    THeadlessSimulation simulation(*parameters, seed);
    SimulationState& state = simulation.State();

    TProgressLine progress(stderr, !options.Quiet && StandardErrorIsTerminal(), options.Cycles);
    // The scene starts at cycle 0, so CycleCount is the number of cycles done
    // (up to 2^31 - 1, where it wraps; the line only shows it).
    THeadlessHost host(simulation.Renderer(),
                       [&] { progress.Update(state.CycleCount, state.CollisionCount); });

    const TEngineOptions engine{options.Threads};
    std::optional<TTimeSeries> series;
    if (outputs.Csv() != nullptr)
        series.emplace(*outputs.Csv());
    const TBatchResult result =
        RunBatch(state, host, options.Cycles, series ? options.Every : 0, interrupted, engine,
                 [&](int64_t cyclesDone, double seconds)
                 {
                     if (series)
                         series->Add(cyclesDone, state.CollisionCount, seconds);
                 });
    progress.Finish();

    // The picture as the window would show it now.
    simulation.Renderer().RedrawField();
    bool written = true;
    if (outputs.Dump() != nullptr)
        WriteDump(*outputs.Dump(), state);
    if (outputs.Shot() != nullptr)
        written = WritePicture(*outputs.Shot(), simulation.Field(), options.ShotFormat);
    written = outputs.Close() && written;

    const TRunReport report = MakeRunReport(
        state, simulation.Texts().Text(TParameterField::Diameter),
        simulation.Texts().Text(TParameterField::Step), seed, result.CyclesDone, result.Seconds,
        EngineThreads(engine));
    if (options.Json)
        written = PrintReport(FormatJson(report)) && written;
    else if (!options.Quiet)
        written = PrintReport(FormatSummary(report)) && written;

    if (!written)
        return ExitOutputFailure;
    if (interrupted.load())
    {
        if (!options.Quiet)
            ReportError("interrupted after " + std::to_string(result.CyclesDone) + " of " +
                        std::to_string(options.Cycles) + " cycles");
        return ExitInterrupted;
    }
    return ExitOk;
}

} // namespace orlith
