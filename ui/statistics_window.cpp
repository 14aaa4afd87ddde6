// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/statistics_window.h"

#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace orlith
{
namespace
{

constexpr double MeanSeconds = 60;

} // namespace

TStatisticsWindow::TStatisticsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Statistics"));
    resize(760, 480);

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
    Clear();
}

void TStatisticsWindow::AddSample(double seconds, int64_t cycles, int64_t collisions)
{
    const double interval = seconds - LastSeconds;
    LastSeconds = seconds;
    const TSample sample{
        seconds, cycles > 0 ? static_cast<double>(collisions) / static_cast<double>(cycles) : 0.0,
        interval > 0 ? static_cast<double>(cycles) / interval : 0.0};
    Samples.push_back(sample);
    CollisionSeries->append(sample.Seconds, sample.CollisionsPerCycle);
    SpeedSeries->append(sample.Seconds, sample.CyclesPerSecond);
    if (Samples.size() > KeptSamples)
    {
        Samples.pop_front();
        CollisionSeries->remove(0);
        SpeedSeries->remove(0);
    }
    FitAxes();
    ShowMeans();
}

void TStatisticsWindow::Clear()
{
    Samples.clear();
    LastSeconds = 0;
    CollisionSeries->clear();
    SpeedSeries->clear();
    FitAxes();
    ShowMeans();
}

double TStatisticsWindow::MeanCollisionsPerCycle() const
{
    double sum = 0;
    int count = 0;
    for (auto it = Samples.rbegin();
         it != Samples.rend() && it->Seconds > LastSeconds - MeanSeconds; ++it, ++count)
        sum += it->CollisionsPerCycle;
    return count > 0 ? sum / count : 0.0;
}

double TStatisticsWindow::MeanCyclesPerSecond() const
{
    double sum = 0;
    int count = 0;
    for (auto it = Samples.rbegin();
         it != Samples.rend() && it->Seconds > LastSeconds - MeanSeconds; ++it, ++count)
        sum += it->CyclesPerSecond;
    return count > 0 ? sum / count : 0.0;
}

int TStatisticsWindow::SampleCount() const
{
    return static_cast<int>(Samples.size());
}

void TStatisticsWindow::ShowMeans()
{
    Means->setText(QStringLiteral("Mean of the last minute: %1 collisions per cycle, %2 cycles "
                                  "per second")
                       .arg(MeanCollisionsPerCycle(), 0, 'f', 3)
                       .arg(MeanCyclesPerSecond(), 0, 'f', 0));
}

void TStatisticsWindow::FitAxes()
{
    double collisions = 0;
    double speed = 0;
    for (const TSample& sample : Samples)
    {
        collisions = std::max(collisions, sample.CollisionsPerCycle);
        speed = std::max(speed, sample.CyclesPerSecond);
    }
    const double first = Samples.empty() ? 0 : Samples.front().Seconds;
    TimeAxis->setRange(first, std::max(first + MeanSeconds, LastSeconds));
    CollisionAxis->setRange(0, collisions > 0 ? collisions * 1.1 : 1);
    CollisionAxis->applyNiceNumbers();
    SpeedAxis->setRange(0, speed > 0 ? speed * 1.1 : 1);
    SpeedAxis->applyNiceNumbers();
}

bool TStatisticsWindow::SavePlot(const QString& file, QString& error)
{
    QSaveFile output(file);
    if (!output.open(QIODevice::WriteOnly))
    {
        error = output.errorString();
        return false;
    }
    if (file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
    {
        QSvgGenerator drawing;
        drawing.setOutputDevice(&output);
        drawing.setSize(Plot->size());
        drawing.setViewBox(Plot->rect());
        drawing.setTitle(windowTitle());
        QPainter painter(&drawing);
        Plot->render(&painter);
    }
    else if (!Plot->grab().save(&output, "PNG"))
    {
        error = output.error() != QFileDevice::NoError
                    ? output.errorString()
                    : QStringLiteral("the picture could not be encoded");
        output.cancelWriting();
        return false;
    }
    if (!output.commit())
    {
        error = output.errorString();
        return false;
    }
    return true;
}

void TStatisticsWindow::SavePlotClick()
{
    QFileDialog dialog(this, QStringLiteral("Save plot"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(
        {QStringLiteral("PNG picture (*.png)"), QStringLiteral("SVG drawing (*.svg)")});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& filter)
            {
                dialog.setDefaultSuffix(filter.contains(QStringLiteral("svg"))
                                            ? QStringLiteral("svg")
                                            : QStringLiteral("png"));
            });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    QString error;
    if (!SavePlot(file, error))
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("The plot could not be saved as \"%1\": %2.")
                                  .arg(QDir::toNativeSeparators(file), error));
}

} // namespace orlith
