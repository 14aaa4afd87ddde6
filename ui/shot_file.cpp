// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/shot_file.h"

#include <QFileInfo>

namespace orlith
{
namespace
{

const QString BitmapSuffix = QStringLiteral("bmp");
const QString PngSuffix = QStringLiteral("png");
const QString BitmapFilter = QStringLiteral("Bitmap (*.bmp)");
const QString PngFilter = QStringLiteral("PNG image (*.png)");

} // namespace

QStringList ShotNameFilters()
{
    return {BitmapFilter, PngFilter};
}

QString ShotFilterSuffix(const QString& nameFilter)
{
    return nameFilter == PngFilter ? PngSuffix : BitmapSuffix;
}

TShotFile ChooseShotFile(const QString& chosen, const QString& nameFilter)
{
    const QString typed = QFileInfo(chosen).suffix();
    if (typed.compare(BitmapSuffix, Qt::CaseInsensitive) == 0)
        return {chosen, TPictureFormat::Bitmap};
    if (typed.compare(PngSuffix, Qt::CaseInsensitive) == 0)
        return {chosen, TPictureFormat::Png};
    // Another extension is kept as part of the name ("run.v2" becomes
    // "run.v2.bmp"), so that nothing the user typed is lost.
    const QString suffix = ShotFilterSuffix(nameFilter);
    return {chosen + QLatin1Char('.') + suffix,
            suffix == PngSuffix ? TPictureFormat::Png : TPictureFormat::Bitmap};
}

} // namespace orlith
