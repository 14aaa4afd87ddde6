// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The live statistics: a window of its own with two plots over the time of
// the runs, collisions per cycle and cycles per second, fed once a second by
// the main window's statistics timer from the counts it shows in Speed and
// Collisions. Above the plots, the mean of each over the last minute. Closing
// the window only hides it; the samples go on being kept, so it shows the
// whole story when it is opened again. A new scene starts a new story.
//
// Only seconds in which the run ran are plotted: where it was idle, or held
// by a menu or a dialog, the lines break, and such seconds count in no mean.
// The title names the scene and the cycles plotted, and goes with a saved
// plot.

#include <QString>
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

    // What one tick of the statistics timer counted.
    struct TTick
    {
        double Seconds;     // time of the tick since the scene began
        double RunSeconds;  // how long the run ran since the previous tick
        int64_t Cycles;     // cycles and collisions counted in that time
        int64_t Collisions; //
        int64_t CycleCount; // the run's count of cycles at the tick
    };
    // A plotted sample.
    struct TSample
    {
        double Seconds;
        double CollisionsPerCycle;
        double CyclesPerSecond;
        int64_t FirstCycle; // it covers the cycles after FirstCycle up to LastCycle
        int64_t LastCycle;
    };

    explicit TStatisticsWindow(QWidget* parent = nullptr);

    // A tick in which the run ran adds a sample; one in which it did not
    // (no cycles, or no time running) breaks the lines instead.
    void AddSample(const TTick& tick);
    // The run stopped or was held: the lines break before the next sample.
    void BreakLines();
    // Forgets every sample, for a new scene that `subject` describes
    // (particle, parameters, seed); the title names it.
    void Clear(const QString& subject = QString());

    // Means over the samples of the minute up to the latest one; 0 without
    // samples.
    double MeanCollisionsPerCycle() const;
    double MeanCyclesPerSecond() const;
    // The samples shown.
    int SampleCount() const;
    const std::deque<TSample>& Samples() const { return Points; }
    // The unbroken pieces of each plot's line.
    int LineCount() const;
    // The title over the plots: the scene and the cycles plotted.
    QString Title() const;

    // Saves the plots as they are shown: .svg as a drawing, any other name as
    // a PNG picture. False, with `error` set, when the file cannot be written.
    bool SavePlot(const QString& file, QString& error);
    // Asks for a file and saves the plots there.
    void SavePlotClick();

    // The text above the plots.
    QLabel* Means;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The pieces of the two lines that one unbroken stretch of samples makes,
    // and how many samples they hold.
    struct TLines
    {
        QLineSeries* Collisions;
        QLineSeries* Speed;
        std::size_t Count;
    };

    void ShowMeans();
    void FitAxes();
    // The axes, the means and the title after a change of the samples: at
    // once where the window is shown, otherwise once it is (CatchUp).
    void FollowSamples();
    void CatchUp();
    // A new piece of each line, drawn like the plot's legend shows it.
    void StartLines();
    void RemoveFirstLines();
    double Mean(double TSample::*figure) const;

    std::deque<TSample> Points;
    std::deque<TLines> Lines;
    double LastSeconds = 0;
    bool LinesBroken = true;
    // Samples came while the window was hidden: its axes, means and title
    // wait for CatchUp.
    bool Behind = false;
    QString Subject;
    QChart* Chart;
    // Empty series that stand for the two plots in the legend; the points
    // lie in the pieces of Lines, whose own legend entries are hidden.
    QLineSeries* CollisionSeries;
    QLineSeries* SpeedSeries;
    QValueAxis* TimeAxis;
    QValueAxis* CollisionAxis;
    QValueAxis* SpeedAxis;
    QWidget* Plot;
};

} // namespace orlith
