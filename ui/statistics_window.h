// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The live statistics: a window of its own with two plots over the time of
// the runs, collisions per cycle and cycles per second, fed once a second by
// the main window's statistics timer from the figures it shows in Speed and
// Collisions. Above the plots, the mean of each over the last minute. Closing
// the window only hides it; the samples go on being kept, so it shows the
// whole story when it is opened again. A new scene starts a new story.

#include <QWidget>
#include <cstdint>
#include <deque>

class QChart;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace orlith
{

class TStatisticsWindow final : public QWidget
{
    Q_OBJECT

  public:
    // The samples a plot keeps: the last hour.
    static constexpr std::size_t KeptSamples = 3600;

    explicit TStatisticsWindow(QWidget* parent = nullptr);

    // One tick of the statistics timer: `cycles` cycles and `collisions`
    // collisions counted since the previous tick, `seconds` after it.
    void AddSample(double seconds, int64_t cycles, int64_t collisions);
    // Forgets every sample, for a new scene.
    void Clear();

    // Means over the samples of the last 60 seconds; 0 without samples.
    double MeanCollisionsPerCycle() const;
    double MeanCyclesPerSecond() const;
    // The samples shown.
    int SampleCount() const;

    // Saves the plots as they are shown: .svg as a drawing, any other name as
    // a PNG picture. False, with `error` set, when the file cannot be written.
    bool SavePlot(const QString& file, QString& error);
    // Asks for a file and saves the plots there.
    void SavePlotClick();

    // The text above the plots.
    QLabel* Means;

  private:
    struct TSample
    {
        double Seconds;
        double CollisionsPerCycle;
        double CyclesPerSecond;
    };

    void ShowMeans();
    void FitAxes();

    std::deque<TSample> Samples;
    double LastSeconds = 0;
    QChart* Chart;
    QLineSeries* CollisionSeries;
    QLineSeries* SpeedSeries;
    QValueAxis* TimeAxis;
    QValueAxis* CollisionAxis;
    QValueAxis* SpeedAxis;
    QWidget* Plot;
};

} // namespace orlith
