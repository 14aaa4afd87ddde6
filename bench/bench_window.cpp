// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Cycles per second of a positron run (20000 or 49500 granules, 500 flux
// points) in the window, against the same run headless: with no host at all,
// with the field renderer drawing every tenth cycle as the headless tool
// does, and with the density map sampled at each redraw too, as the window
// keeps it. The difference is the window's share: showing the field and the
// count and pumping the events every tenth cycle.
//
// Rates are per wall-clock second, so that the display server's work for the
// window counts too. Each case first runs one untimed run of the same length:
// the first cycles of a program touch the pools, the pictures and the maps
// for the first time, which takes as long as a short run itself and says
// nothing about the rate a run keeps. Needs a display for the real figure
// (scripts/measure-window-speed starts a virtual one when there is none); on Qt's offscreen
// platform the window paints, but nothing reaches a screen.

#include "render/field_renderer.h"
#include "sim/engine.h"
#include "tests/support/drawn_scene.h"
#include "tests/support/fixed_clock_host.h"
#include "tests/support/scenes.h"
#include "ui/Unit1.h"
#include "video/field_recording.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace
{

using namespace orlith;

// Runs of a fifth of a second and more, as a user's runs are at the least:
// the start and the stop of a run (the buttons, the counts and the field
// shown once more) then weigh as little as they do for a user. At 2000
// cycles they cost the window a few per cent that no long run pays.
constexpr int64_t CyclesPerRun = 20000;
constexpr int64_t Runs = 10;
constexpr int32_t DefaultFlux = 500;
// The argument of each case: free granules, 20000 as the window starts
// (20500 points) or 49500 (full pools, 50000 points).
constexpr int64_t DefaultFree = 20000;
constexpr int64_t FullFree = 49500;

// Every case: both numbers of granules, Runs runs each, in wall-clock time.
void Cases(benchmark::internal::Benchmark* cases)
{
    cases->Arg(DefaultFree)
        ->Arg(FullFree)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(Runs)
        ->UseRealTime();
}

// The middle value (the mean of the two middle ones for an even count).
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

void ReportCycles(benchmark::State& bench, int64_t cycles)
{
    bench.counters["cycles_per_second"] =
        benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}

// One untimed run, then a run of CyclesPerRun cycles per iteration.
void TimeHeadlessRuns(benchmark::State& bench, SimulationState& state, EngineHost& host)
{
    const std::atomic<bool> stop{false};
    RunCycles(state, host, CyclesPerRun, stop);
    int64_t cycles = 0;
    for (auto _ : bench)
        cycles += RunCycles(state, host, CyclesPerRun, stop);
    ReportCycles(bench, cycles);
}

void BM_HeadlessRun(benchmark::State& bench)
{
    const auto state =
        ProgramScene(KindPositron, 1, static_cast<int32_t>(bench.range(0)), DefaultFlux);
    NullEngineHost host;
    TimeHeadlessRuns(bench, *state, host);
}
BENCHMARK(BM_HeadlessRun)->Apply(Cases);

// A headless run of the positron scene of `free` granules: the renderer
// draws into a raster in memory every tenth cycle, as the headless tool
// draws; nothing is shown or pumped. With `density`, the density map is
// sampled at every redraw too, as the window keeps it (for "Density
// map..."), and counted where the window counts it.
struct HeadlessUnderTest
{
    HeadlessUnderTest(int64_t free, bool density)
        : Scene(KindPositron, 1, static_cast<int32_t>(free), DefaultFlux),
          Host([this](TWorkTeam& team)
               { Recording.Redraw(Scene.Renderer, *Scene.State, Scene.Field, team); })
    {
        if (density)
            Recording.StartDensity(TDensityMap::DefaultSize,
                                   DensityCountingBeside(EngineThreads({})));
    }

    DrawnScene Scene;
    TFieldRecording Recording;
    FixedClockHost Host;
};

void BM_HeadlessRunDrawing(benchmark::State& bench)
{
    HeadlessUnderTest run(bench.range(0), false);
    TimeHeadlessRuns(bench, *run.Scene.State, run.Host);
}
BENCHMARK(BM_HeadlessRunDrawing)->Apply(Cases);

// The window's share against this is what showing the field and pumping the
// events cost.
void BM_HeadlessRunDrawingDensity(benchmark::State& bench)
{
    HeadlessUnderTest run(bench.range(0), true);
    TimeHeadlessRuns(bench, *run.Scene.State, run.Host);
}
BENCHMARK(BM_HeadlessRunDrawingDensity)->Apply(Cases);

// The window as a user starts it with no settings file, the granules set in
// Free (typed, then Reset), shown and its events pumped.
struct WindowUnderTest
{
    explicit WindowUnderTest(int64_t free)
        : State(std::make_unique<SimulationState>()), Form(*State)
    {
        Form.show();
        Form.Edit7->setText(QString::number(free));
        Form.Button4Click();
        for (int i = 0; i < 100; ++i)
            QCoreApplication::processEvents();
    }

    // Start is pressed and Stop once the run has counted CyclesPerRun more
    // cycles; returns the cycles run. The count is looked at every
    // millisecond: a timer of no interval would fire at every pump of the
    // run, a cost of the measurement that no window in use has. Stop comes
    // within a pump, so the run ends there, up to a millisecond of cycles past
    // the count; its rate counts the cycles it ran.
    int64_t Run()
    {
        const int32_t first = State->CycleCount;
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout,
                         [&]
                         {
                             if (State->CycleCount - first >= CyclesPerRun)
                                 Form.Button2Click();
                         });
        stopper.start(std::chrono::milliseconds(1));
        Form.Button1Click();
        return State->CycleCount - first;
    }

    std::unique_ptr<SimulationState> State;
    TForm1 Form;
};

void BM_WindowRun(benchmark::State& bench)
{
    WindowUnderTest window(bench.range(0));
    window.Run();
    int64_t cycles = 0;
    for (auto _ : bench)
        cycles += window.Run();
    ReportCycles(bench, cycles);
}
BENCHMARK(BM_WindowRun)->Apply(Cases);

// The window's share of the headless drawn rate, its runs and the headless
// ones taking turns: the load of a shared machine drifts over seconds, more
// than the share differs between two builds, and runs a fifth of a second
// apart see the same load. `share` is the median of the pairs' ratios;
// `window` and `drawn` are each side's median rate. The headless run that
// keeps the density map takes its turn too, which splits the share in two:
// `density_share`, what keeping the map leaves of the drawn rate, and
// `beyond_density`, the window's rate against that run's.
void BM_WindowShare(benchmark::State& bench)
{
    WindowUnderTest window(bench.range(0));
    HeadlessUnderTest drawn(bench.range(0), false);
    HeadlessUnderTest density(bench.range(0), true);
    const std::atomic<bool> stop{false};
    const auto rate = [](auto&& run)
    {
        const auto begun = std::chrono::steady_clock::now();
        const auto cycles = static_cast<double>(run());
        return cycles /
               std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    };
    const auto headless = [&](HeadlessUnderTest& run)
    { return [&] { return RunCycles(*run.Scene.State, run.Host, CyclesPerRun, stop); }; };
    window.Run();
    headless(drawn)();
    headless(density)();
    std::vector<double> windowRates, drawnRates, shares, densityShares, beyondDensity;
    for (auto _ : bench)
    {
        windowRates.push_back(rate([&] { return window.Run(); }));
        drawnRates.push_back(rate(headless(drawn)));
        const double densityRate = rate(headless(density));
        shares.push_back(windowRates.back() / drawnRates.back());
        densityShares.push_back(densityRate / drawnRates.back());
        beyondDensity.push_back(windowRates.back() / densityRate);
    }
    bench.counters["window"] = Median(windowRates);
    bench.counters["drawn"] = Median(drawnRates);
    bench.counters["share"] = Median(shares);
    bench.counters["density_share"] = Median(densityShares);
    bench.counters["beyond_density"] = Median(beyondDensity);
}
BENCHMARK(BM_WindowShare)
    ->Arg(DefaultFree)
    ->Arg(FullFree)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2 * Runs)
    ->UseRealTime();

// What a pump of the run costs the window when nothing waits: the event
// loop looks at each descriptor it watches, and finds nothing.
void BM_WindowEmptyPump(benchmark::State& bench)
{
    WindowUnderTest window(DefaultFree);
    for (auto _ : bench)
        QCoreApplication::processEvents();
}
BENCHMARK(BM_WindowEmptyPump);

} // namespace

int main(int argc, char** argv)
{
    // A fresh home, so that the window starts with the defaults rather than
    // with the settings of whoever runs the measurement.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication application(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
