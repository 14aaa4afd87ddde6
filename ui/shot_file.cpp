// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/shot_file.h"

#include "render/picture_files.h"
#include "ui/file_paths.h"
#include "ui/message_boxes.h"

#include <QFileInfo>

namespace orlith
{
namespace
{

const QString BitmapSuffix = QStringLiteral("bmp");
const QString PngSuffix = QStringLiteral("png");
const QString BitmapFilter = QStringLiteral("Bitmap (*.bmp)");
const QString PngFilter = QStringLiteral("PNG image (*.png)");

// The extension, without the dot, of the format a filter of ShotNameFilters
// names; "bmp" for any other filter.
QString ShotFilterSuffix(const QString& nameFilter)
{
    return nameFilter == PngFilter ? PngSuffix : BitmapSuffix;
}

enum class TShotFormat
{
    Bitmap,
    Png
};

struct TShotFile
{
    QString Path;
    TShotFormat Format;
};

// The file for the path `chosen` in the dialog with `nameFilter` selected.
TShotFile ChooseShotFile(const QString& chosen, const QString& nameFilter)
{
    const QString typed = QFileInfo(chosen).suffix();
    if (typed.compare(BitmapSuffix, Qt::CaseInsensitive) == 0)
        return {chosen, TShotFormat::Bitmap};
    if (typed.compare(PngSuffix, Qt::CaseInsensitive) == 0)
        return {chosen, TShotFormat::Png};
    // Another extension is kept as part of the name ("run.v2" becomes
    // "run.v2.bmp"), so that nothing the user typed is lost.
    const QString suffix = ShotFilterSuffix(nameFilter);
    return {chosen + QLatin1Char('.') + suffix,
            suffix == PngSuffix ? TShotFormat::Png : TShotFormat::Bitmap};
}

} // namespace

QStringList ShotNameFilters()
{
    return {BitmapFilter, PngFilter};
}

bool SaveShot(QWidget* parent, const TRaster& picture, const QString& chosen,
              const QString& nameFilter)
{
    const TShotFile shot = ChooseShotFile(chosen, nameFilter);
    // The dialog asked before replacing the name it returned.
    if (shot.Path != chosen && QFileInfo::exists(shot.Path) && !AskToReplace(parent, shot.Path))
        return true;
    const TSaveResult saved = shot.Format == TShotFormat::Png
                                  ? SavePng(picture, ToPath(shot.Path))
                                  : SaveBitmap(picture, ToPath(shot.Path));
    if (!saved.Saved)
        ShowSaveFailure(parent, QStringLiteral("The picture could not be saved"), shot.Path,
                        QString::fromStdString(saved.Error));
    return saved.Saved;
}

} // namespace orlith
