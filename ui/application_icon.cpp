// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/application_icon.h"

#include "render/pictures/icon.h"

#include <QImage>
#include <QPixmap>

namespace orlith
{

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int32_t size : IconSizes)
    {
        const TIconImage image = MakeIcon(size);
        // QImage only views the bytes; the pixmap takes its own copy.
        const QImage view(image.Rgba.data(), image.Size, image.Size, image.Size * 4,
                          QImage::Format_RGBA8888);
        icon.addPixmap(QPixmap::fromImage(view));
    }
    return icon;
}

} // namespace orlith
