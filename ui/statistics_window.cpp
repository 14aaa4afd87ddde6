// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/statistics_window.h"

#include "store/replace_file.h"
#include "ui/file_dialogs.h"
#include "ui/file_paths.h"
#include "ui/message_boxes.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <memory>
#include <tuple>

namespace orlith
{
namespace
{

// Keeps the statistics samples in a bounded queue and draws them as two plots with a shared time
// axis. AddSample puts a sample both in Points and in the newest pair of chart series in Lines, so
// the Count fields of Lines together equal the size of Points. Axes, means and title are derived
// from Points by CatchUp, which does nothing unless Behind is set. That flag lets a hidden window
// collect samples cheaply until it is shown or saved. Clear empties both queues and leaves the
// lines marked as broken, as the first sample needs.
constexpr double MeanSeconds = 60;

} // namespace

TStatisticsWindow::TStatisticsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Statistics"));
    resize(760, 480);

    // The chart owns the series and axes added to it, and the view below takes over the chart, so
    // none of them is deleted by hand.
    Chart = new QChart;
    Chart->legend()->setAlignment(Qt::AlignBottom);
    CollisionSeries = new QLineSeries;
    CollisionSeries->setName(QStringLiteral("Collisions per cycle"));
    SpeedSeries = new QLineSeries;
    SpeedSeries->setName(QStringLiteral("Cycles per second"));
    Chart->addSeries(CollisionSeries);
    Chart->addSeries(SpeedSeries);

    TimeAxis = new QValueAxis;
    TimeAxis->setTitleText(QStringLiteral("Time (s)"));
    TimeAxis->setLabelFormat(QStringLiteral("%.0f"));
    CollisionAxis = new QValueAxis;
    CollisionAxis->setTitleText(QStringLiteral("Collisions per cycle"));
    SpeedAxis = new QValueAxis;
    SpeedAxis->setTitleText(QStringLiteral("Cycles per second"));
    SpeedAxis->setLabelFormat(QStringLiteral("%.0f"));
    Chart->addAxis(TimeAxis, Qt::AlignBottom);
    Chart->addAxis(CollisionAxis, Qt::AlignLeft);
    Chart->addAxis(SpeedAxis, Qt::AlignRight);
    // A series can be attached only to an axis of its own chart, so this comes after addSeries and
    // addAxis.
    CollisionSeries->attachAxis(TimeAxis);
    CollisionSeries->attachAxis(CollisionAxis);
    SpeedSeries->attachAxis(TimeAxis);
    SpeedSeries->attachAxis(SpeedAxis);

    auto* view = new QChartView(Chart);
    view->setRenderHint(QPainter::Antialiasing);
    Plot = view;

    Means = new QLabel;
    auto* save = new QPushButton(QStringLiteral("Save plot..."));
    connect(save, &QPushButton::clicked, this, &TStatisticsWindow::SavePlotClick);

    auto* top = new QHBoxLayout;
    top->addWidget(Means, 1);
    top->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view, 1);
    // Last, because it fits the axes and fills the label, which must all exist by now.
    Clear();
}

void TStatisticsWindow::AddSample(const TTick& tick)
{
    // Set for an idle tick too, so that the time axis goes on growing while no samples come.
    LastSeconds = tick.Seconds;
    // Both figures below are quotients; this keeps zero out of their divisors.
    if (tick.Cycles <= 0 || tick.RunSeconds <= 0)
    {
        BreakLines();
        FollowSamples();
        return;
    }
    // With 50 collisions in 200 cycles over 0.5 s and a count of 1200, the sample holds 0.25
    // collisions per cycle, 400 cycles per second, and the cycles from 1000 to 1200.
    const TSample sample{tick.Seconds,
                         static_cast<double>(tick.Collisions) / static_cast<double>(tick.Cycles),
                         static_cast<double>(tick.Cycles) / tick.RunSeconds,
                         tick.CycleCount - tick.Cycles, tick.CycleCount};
    // The new piece is made only when a sample is there to fill it. Several idle ticks in a row
    // thus make one gap, and no piece stays empty.
    if (LinesBroken)
        StartLines();
    Points.push_back(sample);
    TLines& lines = Lines.back();
    lines.Collisions->append(sample.Seconds, sample.CollisionsPerCycle);
    lines.Speed->append(sample.Seconds, sample.CyclesPerSecond);
    ++lines.Count;
    // One sample came in, so dropping one is enough. The oldest point is at index 0 of the front
    // piece, since pieces and points are both in order of time.
    if (Points.size() > KeptSamples)
    {
        Points.pop_front();
        TLines& first = Lines.front();
        first.Collisions->remove(0);
        first.Speed->remove(0);
        if (--first.Count == 0)
            RemoveFirstLines();
    }
    FollowSamples();
}

void TStatisticsWindow::FollowSamples()
{
    // Fitting the axes lays out their labels, and the means and the title
    // their texts: milliseconds of the window's thread at every tick, with
    // the run standing still. A hidden window catches up when it is shown
    // or saved.
    Behind = true;
    if (isVisible())
        CatchUp();
}

void TStatisticsWindow::CatchUp()
{
    if (!Behind)
        return;
    Behind = false;
    FitAxes();
    ShowMeans();
}

// Brings the axes and texts up to date as the window appears. Without samples since the last time,
// CatchUp returns at once.
void TStatisticsWindow::showEvent(QShowEvent* event)
{
    CatchUp();
    QWidget::showEvent(event);
}

void TStatisticsWindow::BreakLines()
{
    LinesBroken = true;
}

// Adds an empty pair of series at the back of Lines, where AddSample then appends its points.
void TStatisticsWindow::StartLines()
{
    // Both pieces take the pen of the plot they belong to and stay out of
    // the legend, where the plot has its entry once.
    TLines lines{new QLineSeries, new QLineSeries, 0};
    for (auto [piece, plot, axis] : {std::tuple{lines.Collisions, CollisionSeries, CollisionAxis},
                                     std::tuple{lines.Speed, SpeedSeries, SpeedAxis}})
    {
        // The piece must be in the chart before it can be attached to the axes and before the
        // legend has a marker to hide.
        Chart->addSeries(piece);
        piece->setPen(plot->pen());
        piece->attachAxis(TimeAxis);
        piece->attachAxis(axis);
        for (QLegendMarker* marker : Chart->legend()->markers(piece))
            marker->setVisible(false);
    }
    Lines.push_back(lines);
    LinesBroken = false;
}

// Takes the oldest pair out of the chart. Points is left alone: the caller removes the samples
// that belong to it.
void TStatisticsWindow::RemoveFirstLines()
{
    const TLines first = Lines.front();
    Lines.pop_front();
    for (QLineSeries* piece : {first.Collisions, first.Speed})
    {
        // removeSeries hands the series back to the caller, hence the delete.
        Chart->removeSeries(piece);
        delete piece;
    }
}

void TStatisticsWindow::Clear(const QString& subject)
{
    Subject = subject;
    Points.clear();
    while (!Lines.empty())
        RemoveFirstLines();
    // With Lines empty, this makes the next sample start a piece before AddSample reaches for
    // Lines.back().
    LinesBroken = true;
    LastSeconds = 0;
    // A new scene shows at once, hidden or not.
    Behind = true;
    CatchUp();
}

// Walks back from the newest sample and stops at the first one a minute or more older. Every
// sample weighs the same, however long the run ran in it.
double TStatisticsWindow::Mean(double TSample::*figure) const
{
    if (Points.empty())
        return 0.0;
    const double from = Points.back().Seconds - MeanSeconds;
    double sum = 0;
    int count = 0;
    // With the newest sample at 100 s, one at 41 s counts and one at 40 s does not. The newest is
    // itself later than `from`, so count is at least 1 at the division.
    for (auto it = Points.rbegin(); it != Points.rend() && it->Seconds > from; ++it, ++count)
        sum += (*it).*figure;
    return sum / count;
}

double TStatisticsWindow::MeanCollisionsPerCycle() const
{
    return Mean(&TSample::CollisionsPerCycle);
}

double TStatisticsWindow::MeanCyclesPerSecond() const
{
    return Mean(&TSample::CyclesPerSecond);
}

int TStatisticsWindow::SampleCount() const
{
    return static_cast<int>(Points.size());
}

int TStatisticsWindow::LineCount() const
{
    return static_cast<int>(Lines.size());
}

// Joins only the parts there are, so an empty subject or an empty plot leaves no stray dash. The
// range runs from the oldest kept sample to the newest, across any gaps, and its start moves on as
// old samples are dropped.
QString TStatisticsWindow::Title() const
{
    QStringList parts;
    if (!Subject.isEmpty())
        parts << Subject;
    if (!Points.empty())
        parts << QStringLiteral("cycles %1 to %2")
                     .arg(Points.front().FirstCycle)
                     .arg(Points.back().LastCycle);
    return parts.join(QStringLiteral(" - "));
}

void TStatisticsWindow::ShowMeans()
{
    Means->setText(QStringLiteral("Mean of the last minute: %1 collisions per cycle, %2 cycles "
                                  "per second")
                       .arg(MeanCollisionsPerCycle(), 0, 'f', 3)
                       .arg(MeanCyclesPerSecond(), 0, 'f', 0));
    Chart->setTitle(Title());
}

// Scans all kept samples, so the scales also shrink again once a peak has been dropped.
void TStatisticsWindow::FitAxes()
{
    double collisions = 0;
    double speed = 0;
    for (const TSample& sample : Points)
    {
        collisions = std::max(collisions, sample.CollisionsPerCycle);
        speed = std::max(speed, sample.CyclesPerSecond);
    }
    const double first = Points.empty() ? 0 : Points.front().Seconds;
    // At least a minute wide: samples from 0 to 20 s give 0 to 60, those from 5 to 100 s give 5 to
    // 100.
    TimeAxis->setRange(first, std::max(first + MeanSeconds, LastSeconds));
    // A tenth of headroom over the highest value, so a peak of 20 asks for 22; without a positive
    // value, 1 keeps the range from being empty. applyNiceNumbers then rounds the range just set,
    // so it has to follow.
    CollisionAxis->setRange(0, collisions > 0 ? collisions * 1.1 : 1);
    CollisionAxis->applyNiceNumbers();
    SpeedAxis->setRange(0, speed > 0 ? speed * 1.1 : 1);
    SpeedAxis->applyNiceNumbers();
}

bool TStatisticsWindow::SavePlot(const QString& file, QString& error)
{
    // A hidden window may still have old axes and texts, which would go into the picture.
    CatchUp();
    // Drawn in memory, then written as every whole file is.
    QByteArray bytes;
    QBuffer drawn(&bytes);
    drawn.open(QIODevice::WriteOnly);
    if (file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
    {
        QSvgGenerator drawing;
        drawing.setOutputDevice(&drawn);
        drawing.setSize(Plot->size());
        drawing.setViewBox(Plot->rect());
        drawing.setTitle(Title());
        // Destroyed before `drawing` at the end of this block, which ends the painting and
        // completes the SVG before `bytes` is written out.
        QPainter painter(&drawing);
        Plot->render(&painter);
    }
    else if (!Plot->grab().save(&drawn, "PNG"))
    {
        error = QStringLiteral("the picture could not be encoded");
        return false;
    }
    const TSaveResult result = WriteFileBytes(
        ToPath(file), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!result.Saved)
        error = QString::fromStdString(result.Error);
    return result.Saved;
}

void TStatisticsWindow::SavePlotClick()
{
    // The pointer deletes the dialog on return, so repeated saves do not pile up dialogs.
    const std::unique_ptr<QFileDialog> dialog(MakeFileDialog(
        this, QStringLiteral("Save plot"),
        {QStringLiteral("PNG picture (*.png)"), QStringLiteral("SVG drawing (*.svg)")}));
    const QString file = ChooseFile(*dialog, dialog->directory().path());
    if (file.isEmpty())
        return;
    QString error;
    if (!SavePlot(file, error))
        ShowSaveFailure(this, QStringLiteral("The plot could not be saved"), file, error);
}

} // namespace orlith
