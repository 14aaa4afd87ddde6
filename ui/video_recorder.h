// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The window's video recording: the chosen file written as every output of
// the programs (a TOutputFile: a temporary file beside it, renamed over it
// only once the video is complete, so an MP4 gets its index at the front as
// the headless tool's), the encoder started on the field picture as it is
// now, and a small red mark in the field's top-right corner while it records.
// The mark is a widget over the field, so it is neither in the raster nor in
// a Shot picture. The frames themselves come from the field redraws, through
// the window's TFieldRecording.

#include "render/raster.h"
#include "store/output_file.h"
#include "video/field_recording.h"
#include "video/output_file_sink.h"

#include <QString>
#include <memory>
#include <optional>

class QAction;
class QWidget;

namespace orlith
{

class TVideoRecorder
{
  public:
    // `recording` and `field` (the widget that shows the field) must outlive
    // the recorder.
    TVideoRecorder(TFieldRecording& recording, QWidget* field);
    ~TVideoRecorder();

    TVideoRecorder(const TVideoRecorder&) = delete;
    TVideoRecorder& operator=(const TVideoRecorder&) = delete;

    // Starts a video in `file` (.mp4 or .webm; another name gets .mp4 added)
    // with `picture` as its first frame. A video being recorded is finished
    // first. False, with `error` set, when the file or the encoder cannot be
    // set up; nothing is left behind then.
    bool Start(const QString& file, const TRaster& picture, QString& error);
    // Finishes the video being recorded. False, with `error` set, when it
    // could not be written in full; the file then keeps what it held before.
    // True when nothing was being recorded.
    bool Stop(QString& error);
    bool Recording() const;
    // The menu entry that starts and stops the recording, whose text then
    // follows it: "Record video..." or, while recording, "Stop recording".
    void ShowCommandIn(QAction* command);
    QString CommandText() const;
    // The file being recorded, or else the last one.
    const QString& FileName() const { return File; }
    // The red mark, for tests: visible exactly while recording.
    const QWidget* Mark() const { return RecordingMark; }

  private:
    bool Begin(const QString& file, const TRaster& picture, QString& error);
    bool Finish(QString& error);
    void Discard();

    TFieldRecording& FieldRecording;
    QWidget* RecordingMark;
    QAction* Command = nullptr;
    QString File;
    std::optional<TOutputFile> Output;
    std::optional<TOutputFileSink> Sink;
};

} // namespace orlith
