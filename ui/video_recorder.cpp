// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/video_recorder.h"

#include "ui/file_paths.h"
#include "video/video_encoder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>
#include <cerrno>

namespace orlith
{

namespace
{

// Ties an output file, a video encoder and the field's recording together for the length of one
// video. Begin opens Output, wraps it in Sink, opens the encoder on that and hands it to
// FieldRecording; Finish ends the encoder, commits the file and drops both. Output holds a value
// just while there is a video to finish, which makes Finish harmless at other times. Start and
// Stop wrap these two and refresh the menu entry.
constexpr int MarkSize = 14;
constexpr int MarkMargin = 10;

QString SystemText(int error)
{
    return QString::fromStdString(SystemErrorText(error));
}

class TRecordingMark final : public QWidget
{
  public:
    explicit TRecordingMark(QWidget* field) : QWidget(field)
    {
        // Clicks on the mark go through to the field beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setToolTip(QStringLiteral("Recording"));
        resize(MarkSize, MarkSize);
        // Hidden explicitly, or it would appear together with the field.
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 30, 30));
        // One pixel in on each side, a circle 12 pixels across, which leaves room for its smoothed
        // edge.
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }
};

} // namespace

TVideoRecorder::TVideoRecorder(TFieldRecording& recording, QWidget* field)
    : FieldRecording(recording), RecordingMark(new TRecordingMark(field))
{
}

TVideoRecorder::~TVideoRecorder()
{
    // The menu entry may be gone with the window by now.
    QString ignored;
    Finish(ignored);
}

bool TVideoRecorder::Recording() const
{
    return FieldRecording.RecordingVideo();
}

void TVideoRecorder::ShowCommandIn(QAction* command)
{
    Command = command;
    Command->setText(CommandText());
}

QString TVideoRecorder::CommandText() const
{
    return Recording() ? QStringLiteral("Stop recording") : QStringLiteral("Record video...");
}

bool TVideoRecorder::Start(const QString& file, const TRaster& picture, QString& error)
{
    const bool started = Begin(file, picture, error);
    // Refreshed after a failure too: Begin may have ended an earlier recording before it failed.
    if (Command != nullptr)
        Command->setText(CommandText());
    return started;
}

bool TVideoRecorder::Stop(QString& error)
{
    const bool finished = Finish(error);
    if (Command != nullptr)
        Command->setText(CommandText());
    return finished;
}

bool TVideoRecorder::Begin(const QString& file, const TRaster& picture, QString& error)
{
    QString ignored;
    // Must come before File and Output are replaced, as both still belong to the earlier video.
    Finish(ignored);

    File = file;
    std::optional<TVideoFormat> format = VideoFormatOf(file.toStdString());
    if (!format)
    {
        // "clip" becomes "clip.mp4"; the added ending settles the format as well.
        File += QStringLiteral(".mp4");
        format = TVideoFormat::Mp4H264;
    }
    std::string openError;
    // Cleared so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    Output = TOutputFile::Open(ToPath(File), openError);
    if (!Output)
    {
        error = SystemText(errno);
        Discard();
        return false;
    }
    // The encoder writes from its own thread while it records, never at the
    // same time as the window.
    Sink.emplace(*Output);
    std::string encoderError;
    std::unique_ptr<TVideoEncoder> encoder =
        TVideoEncoder::Open(*Sink, *format, picture.Width(), picture.Height(), encoderError);
    if (!encoder)
    {
        error = QString::fromStdString(encoderError);
        Discard();
        return false;
    }
    // The encoder now belongs to FieldRecording but still writes through Sink, so Sink and Output
    // must stay until FinishVideo has returned.
    FieldRecording.StartVideo(std::move(encoder), 1, picture);

    QWidget* field = RecordingMark->parentWidget();
    // In a field 640 pixels wide the mark starts at 616 and ends 10 pixels short of the right
    // edge.
    RecordingMark->move(field->width() - MarkSize - MarkMargin, MarkMargin);
    RecordingMark->raise();
    RecordingMark->show();
    return true;
}

bool TVideoRecorder::Finish(QString& error)
{
    if (!Output)
        return true;
    RecordingMark->hide();
    std::string encoderError;
    // Before Commit, since the encoder may still write its last bytes here.
    const bool encoded = FieldRecording.FinishVideo(encoderError);
    // Only a failure of the encoder itself ends here, uncommitted; with a failed write the
    // encoder's text would hide the cause.
    if (!encoded && !Output->Failed())
    {
        error = QString::fromStdString(encoderError);
        Discard();
        return false;
    }
    // A write that failed is reported by Commit, with the system's text, and
    // leaves an earlier file as it was.
    std::string commitError;
    errno = 0;
    const bool committed = Output->Commit(commitError);
    if (!committed)
        error = SystemText(errno);
    Discard();
    return committed;
}

void TVideoRecorder::Discard()
{
    // Sink refers to the file in Output, so it goes first.
    Sink.reset();
    Output.reset();
}

} // namespace orlith
