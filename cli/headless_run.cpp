// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/headless_run.h"

#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/interrupt.h"
#include "cli/resolve_parameters.h"
#include "cli/run_outputs.h"
#include "cli/time_series.h"
#include "headless/batch_run.h"
#include "headless/dump.h"
#include "headless/headless_host.h"
#include "headless/headless_simulation.h"
#include "headless/parameter_corrections.h"
#include "headless/progress.h"
#include "headless/summary.h"
#ifdef ORLITH_TRAJECTORY
#include "cli/trajectory_output.h"
#endif
#include "render/density_picture.h"
#include "render/picture_files.h"
#include "saved/state_file.h"
#include "sim/clock.h"
#include "video/field_recording.h"
#include "video/output_file_sink.h"
#ifdef ORLITH_VIDEO_ENCODER
#include "video/video_encoder.h"
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orlith
{
namespace
{

// False, reported, when the picture could not be encoded.
bool WritePicture(TOutputFile& file, const TRaster& field, TPictureFormat format,
                  const TConsole& console)
{
    const std::vector<uint8_t> bytes =
        format == TPictureFormat::Png ? EncodePng(field) : EncodeBitmap(field);
    if (bytes.empty())
    {
        console.ReportError(file.Path().string() + ": the picture could not be encoded");
        return false;
    }
    file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

// False, reported, when the picture could not be encoded.
bool WriteDensityPicture(TOutputFile& file, const TDensityMap& map, const SimulationState& state,
                         const TConsole& console)
{
    const std::vector<uint8_t> bytes = EncodePng(DrawDensityPicture(map, state));
    if (bytes.empty())
    {
        console.ReportError(file.Path().string() + ": the picture could not be encoded");
        return false;
    }
    file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

// Starts what `options` asks to record. False, reported, when the video
// encoder cannot start.
bool StartRecording(TFieldRecording& recording, const TOptions& options, TRunOutputs& outputs,
                    [[maybe_unused]] std::optional<TOutputFileSink>& videoSink,
                    [[maybe_unused]] const TRaster& field, std::string& error)
{
    if (options.DensityFile || options.DensityCsvFile)
        recording.StartDensity(options.DensitySize);
    TOutputFile* video = outputs.Video();
    if (video == nullptr)
        return true;
#ifdef ORLITH_VIDEO_ENCODER
    videoSink.emplace(*video);
    std::unique_ptr<TVideoEncoder> encoder = TVideoEncoder::Open(
        *videoSink, *VideoFormatOf(video->Path()), field.Width(), field.Height(), error);
    if (!encoder)
    {
        error = video->Path().string() + ": " + error;
        return false;
    }
    // Frames come from the redraws, which happen every tenth cycle.
    recording.StartVideo(std::move(encoder), options.FrameEvery / 10, field);
    return true;
#else
    // The command line refuses --video without the encoder; should a video
    // come here all the same, the run stops rather than go on without it.
    error = video->Path().string() + ": this orlith-sim was built without video";
    return false;
#endif
}

// Where the text of `field` came from, for the message about its correction:
// "--free", "--free (from --settings)" or "--free (default)".
std::string TextOrigin(const TOptions& options, TParameterField field)
{
    const std::string option = "--" + std::string(ParameterFieldName(field));
    const std::optional<std::string>& given = field == TParameterField::Free   ? options.Free
                                              : field == TParameterField::Flux ? options.Flux
                                              : field == TParameterField::Diameter
                                                  ? options.Diameter
                                                  : options.Step;
    if (given)
        return option;
    return option + (options.FromSettings ? " (from --settings)" : " (default)");
}

// The field is drawn only for the outputs that show or keep it.
TFieldDrawing FieldDrawingFor(const TOptions& options)
{
    return NeedsField(options) ? TFieldDrawing::Drawn : TFieldDrawing::Skipped;
}

// The simulation the options ask for: a new scene, or the run saved in the
// --load-state file. Nothing, reported, when the parameters or the file are
// bad. Each parameter text that the scene setup replaced is reported, as the
// window's tooltip explains it, also with --quiet: the run is not the one the
// text asked for.
std::unique_ptr<THeadlessSimulation> MakeSimulation(const TOptions& options,
                                                    const TConsole& console)
{
    std::string error;
    if (options.LoadStateFile)
    {
        std::optional<TSavedRun> saved = ReadRunStateFile(*options.LoadStateFile, error);
        if (!saved)
        {
            console.ReportError("--load-state: " + error);
            return nullptr;
        }
        if (const std::string note = ArithmeticChangeNote(*saved); !note.empty())
            console.ReportError("--load-state: " + options.LoadStateFile->string() + ": " + note);
        return std::make_unique<THeadlessSimulation>(std::move(*saved), FieldDrawingFor(options));
    }
    const std::optional<TRunParameters> parameters = ResolveRunParameters(options, error);
    if (!parameters)
    {
        console.ReportError(error);
        return nullptr;
    }
    const uint64_t seed = options.Seed ? *options.Seed : ClockSeed();
    auto simulation =
        std::make_unique<THeadlessSimulation>(*parameters, seed, FieldDrawingFor(options));
    for (const TParameterCorrection& correction :
         ParameterCorrections(*parameters, simulation->Texts()))
        console.ReportError(TextOrigin(options, correction.Field) + ": " + correction.Note);
    return simulation;
}

} // namespace

int RunHeadless(const TOptions& options, const TConsole& console)
{
    // A bad state file or bad parameters end the program before any output
    // is touched.
    const std::unique_ptr<THeadlessSimulation> simulationRecord = MakeSimulation(options, console);
    if (!simulationRecord)
        return ExitBadInput;
    THeadlessSimulation& simulation = *simulationRecord;
    // Before any temporary file exists, so that a second signal finds every
    // one of them.
    const std::atomic<bool>& interrupted = InstallInterruptHandler();
    TRunOutputs outputs(console);
    if (const std::optional<int> failure = outputs.Open(options, interrupted))
        return *failure;

    SimulationState& state = simulation.State();
    // A loaded run goes on counting from where it was saved.
    const int64_t earlierCycles = simulation.Cycles();

    std::optional<TOutputFileSink> videoSink;
    TFieldRecording recording;
    std::string recordingError;
    if (!StartRecording(recording, options, outputs, videoSink, simulation.Field(), recordingError))
        return outputs.Abandon(recordingError, ExitOutputFailure);
#ifdef ORLITH_TRAJECTORY
    TTrajectoryOutput trajectory;
    if (outputs.Trajectory() != nullptr &&
        !trajectory.Start(*outputs.Trajectory(), simulation, options.TrajectoryEvery,
                          recordingError))
        return outputs.Abandon(recordingError, ExitOutputFailure);
#endif

    TProgressLine progress(console.Err, !options.Quiet && console.ErrIsTerminal(), options.Cycles);
    THeadlessHost host(
        simulation,
        [&] { progress.Update(simulation.Cycles() - earlierCycles, state.CollisionCount); },
        [&](TWorkTeam& team) { recording.AfterRedraw(state, simulation.Field(), team); });

    const TEngineOptions engine{options.Threads};
    std::optional<TTimeSeries> series;
    if (outputs.Csv() != nullptr)
        series.emplace(*outputs.Csv());
    // A time series that cannot be written stops the run at once, even before
    // its first cycle; the other outputs are still written for the cycles done.
    const int64_t cycles = series && series->Failed() ? 0 : options.Cycles;
    // The run stops between chunks for the rows of the time series and the
    // samples of the trajectory, so that each is taken exactly after its cycle.
    const int64_t rowEvery = series ? options.Every : 0;
    const int64_t sampleEvery = outputs.Trajectory() != nullptr ? options.TrajectoryEvery : 0;
    const TBatchResult result =
        RunBatch(state, host, cycles, std::gcd(rowEvery, sampleEvery), interrupted, engine,
                 [&](int64_t cyclesDone, double seconds)
                 {
                     bool goOn = true;
                     if (series && cyclesDone % rowEvery == 0)
                         goOn = series->Add(cyclesDone, state.CollisionCount, seconds);
#ifdef ORLITH_TRAJECTORY
                     goOn = trajectory.AfterCycles(simulation, cyclesDone) && goOn;
#endif
                     return goOn;
                 });
    progress.Finish();
    simulation.CountCycles(result.CyclesDone);
    if (series)
        series->Finish(result.CyclesDone, state.CollisionCount, result.Seconds);

    // The state as the cycles left it, before the redraw below, which a run
    // that went on without the save would not have made.
    if (outputs.SavedState() != nullptr)
        outputs.SavedState()->Write(EncodeRunState(state, simulation.Field(),
                                                   simulation.SceneTexts(), simulation.Seed(),
                                                   simulation.Cycles()));
    bool written = true;
    std::string videoError;
    if (!recording.FinishVideo(videoError) && !outputs.Video()->Failed())
    {
        console.ReportError(outputs.Video()->Path().string() + ": " + videoError);
        written = false;
    }

    // The picture as the window would show it now.
    simulation.RedrawField();
    if (outputs.Dump() != nullptr)
        WriteDump(*outputs.Dump(), state);
    if (outputs.Shot() != nullptr)
        written = WritePicture(*outputs.Shot(), simulation.Field(), options.ShotFormat, console) &&
                  written;
    if (outputs.Density() != nullptr)
        written = WriteDensityPicture(*outputs.Density(), *recording.Density(), state, console) &&
                  written;
    if (outputs.DensityCsv() != nullptr)
        outputs.DensityCsv()->Write(DensityCsv(*recording.Density()));
#ifdef ORLITH_TRAJECTORY
    trajectory.Finish();
#endif
    written = outputs.Commit() && written;

    TRunReport report =
        MakeRunReport(state, simulation.Texts().Text(TParameterField::Diameter),
                      simulation.Texts().Text(TParameterField::Step), simulation.Seed(),
                      earlierCycles, result.CyclesDone, result.Seconds, EngineThreads(engine));
    report.VideoFrames = recording.VideoFrames();
    if (recording.Density() != nullptr)
        report.DensitySamples = recording.Density()->Samples();
#ifdef ORLITH_TRAJECTORY
    if (outputs.Trajectory() != nullptr)
        report.TrajectorySamples = trajectory.Samples();
#endif
    if (options.Json)
        written = console.Print(FormatJson(report)) && written;
    else if (!options.Quiet)
        written = console.Print(FormatSummary(report)) && written;

    if (!written)
        return ExitOutputFailure;
    if (interrupted.load())
    {
        // A warning, not a summary: --quiet keeps it.
        console.ReportError("interrupted after " + std::to_string(result.CyclesDone) + " of " +
                            std::to_string(options.Cycles) + " cycles");
        return ExitSignalBase + InterruptSignal();
    }
    return ExitOk;
}

int RunOrlithSim(int argc, const char* const* argv, const TConsole& console)
{
    // Help and version texts are collected first, so that a write error
    // reaches the exit status with the system's text.
    std::ostringstream out;
    std::ostringstream err;
    const TCommandLine commandLine = ParseCommandLine(argc, argv, out, err);
    std::fputs(err.str().c_str(), console.Err);
    if (commandLine.Run)
        return RunHeadless(*commandLine.Run, console);
    if (!out.str().empty() && !console.Print(out.str()))
        return ExitOutputFailure;
    return commandLine.ExitStatus;
}

} // namespace orlith
