// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/video_recorder.h"

#include "video/byte_sink.h"
#include "video/video_encoder.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>

namespace orlith
{

// The save file as the place the encoder writes to; used by the encoder's
// thread while it records, never at the same time as by the window.
class TQtFileSink final : public TByteSink
{
  public:
    // Keeps a reference only, so the file must outlive the sink.
    explicit TQtFileSink(QSaveFile& file) : File(file) {}
    bool WriteBytes(const uint8_t* bytes, std::size_t size) override
    {
        // A partial write counts as a failure, as does the -1 that QIODevice returns on an error.
        return File.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(size)) ==
               static_cast<qint64>(size);
    }
    bool SeekTo(int64_t position) override { return File.seek(position); }
    bool Seekable() const override { return !File.isSequential(); }

  private:
    QSaveFile& File;
};

namespace
{

constexpr int MarkSize = 14;
constexpr int MarkMargin = 10;

class TRecordingMark final : public QWidget
{
  public:
    explicit TRecordingMark(QWidget* field) : QWidget(field)
    {
        // Clicks on the mark go to the field beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setToolTip(QStringLiteral("Recording"));
        resize(MarkSize, MarkSize);
        // Hidden explicitly, as a child widget otherwise appears together with its parent.
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 30, 30));
        // One pixel in from each side, a circle 12 pixels wide, so the smoothed edge is not cut
        // off.
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }
};

} // namespace

// The field owns the mark as its child widget, so the recorder never deletes it.
TVideoRecorder::TVideoRecorder(TFieldRecording& recording, QWidget* field)
    : FieldRecording(recording), RecordingMark(new TRecordingMark(field))
{
}

// A video still being recorded is finished and kept, not dropped. Stop uses the field recording
// and the mark, which is why both must still exist here.
TVideoRecorder::~TVideoRecorder()
{
    QString ignored;
    Stop(ignored);
}

bool TVideoRecorder::Recording() const
{
    return FieldRecording.RecordingVideo();
}

bool TVideoRecorder::Start(const QString& file, const TRaster& picture, QString& error)
{
    QString ignored;
    Stop(ignored);

    File = file;
    std::optional<TVideoFormat> format = VideoFormatOf(file.toStdString());
    // For example, "run" becomes "run.mp4" and "clip.avi" becomes "clip.avi.mp4".
    if (!format)
    {
        File += QStringLiteral(".mp4");
        format = TVideoFormat::Mp4H264;
    }
    Output = std::make_unique<QSaveFile>(File);
    if (!Output->open(QIODevice::WriteOnly))
    {
        // The text is taken before Discard destroys Output.
        error = Output->errorString();
        Discard();
        return false;
    }
    Sink = std::make_unique<TQtFileSink>(*Output);
    std::string encoderError;
    std::unique_ptr<TVideoEncoder> encoder =
        TVideoEncoder::Open(*Sink, *format, picture.Width(), picture.Height(), encoderError);
    if (!encoder)
    {
        error = QString::fromStdString(encoderError);
        Discard();
        return false;
    }
    // The 1 makes every redraw a frame.
    FieldRecording.StartVideo(std::move(encoder), 1, picture);

    QWidget* field = RecordingMark->parentWidget();
    // In a field 800 pixels wide the mark lands at x = 776, y = 10.
    RecordingMark->move(field->width() - MarkSize - MarkMargin, MarkMargin);
    RecordingMark->raise();
    RecordingMark->show();
    return true;
}

bool TVideoRecorder::Stop(QString& error)
{
    // Output is set exactly while a recording is open, so it serves as the test for one.
    if (!Output)
        return true;
    RecordingMark->hide();
    std::string encoderError;
    // Comes before commit: it ends the encoder's writing and destroys the writer, so nothing uses
    // Sink afterwards.
    const bool encoded = FieldRecording.FinishVideo(encoderError);
    if (!encoded)
    {
        // The file's own error is the likelier cause when there is one; the encoder's text is the
        // fallback.
        error = Output->error() != QFileDevice::NoError ? Output->errorString()
                                                        : QString::fromStdString(encoderError);
        Discard();
        return false;
    }
    const bool committed = Output->commit();
    if (!committed)
        error = Output->errorString();
    // Sink refers to the file in Output, so it goes first. Both go even after a failed commit,
    // which leaves the recorder ready for another Start.
    Sink.reset();
    Output.reset();
    return committed;
}

void TVideoRecorder::Discard()
{
    // Makes the file drop its temporary data instead of replacing the target.
    if (Output)
        Output->cancelWriting();
    Sink.reset();
    Output.reset();
}

} // namespace orlith
