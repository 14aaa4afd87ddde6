// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/picture_control.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <cmath>

namespace orlith
{
namespace
{

// A device-pixel ratio this close to a whole number counts as whole: the
// ratios come from products of scale factors and are not exact.
constexpr double WholeTolerance = 1e-6;

bool IsWhole(double value)
{
    return std::abs(value - std::round(value)) < WholeTolerance;
}

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    // The picture covers what it paints: Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::SetPicture(const TRaster& picture)
{
    Bitmap = picture;
    Widened = nullptr;
    update();
}

void TImage::SetFocusFrame(int width)
{
    FocusFrame = width;
    update();
}

void TImage::SetZoom(double zoom)
{
    if (zoom == Scale)
        return;
    Scale = zoom;
    update();
}

double TImage::DevicePixelsPerPixel() const
{
    return Scale * devicePixelRatioF();
}

bool TImage::SmoothlyDrawn() const
{
    return !IsWhole(DevicePixelsPerPixel());
}

void TImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect pictureArea(0, 0, static_cast<int>(std::lround(Bitmap.Width() * Scale)),
                            static_cast<int>(std::lround(Bitmap.Height() * Scale)));
    // Where the control is larger than its picture, show the window's face.
    const QRegion uncovered = QRegion(event->rect()).subtracted(pictureArea);
    for (const QRect& area : uncovered)
        painter.fillRect(area, palette().window());
    if (Bitmap.Width() > 0 && Bitmap.Height() > 0)
    {
        // A view of the pixel buffer, not a copy; it lives only for this paint.
        const bool widened = Widened != nullptr && Widened->SameSize(Bitmap);
        const QImage view =
            widened ? QImage(reinterpret_cast<const uchar*>(Widened->Data()), Widened->Width(),
                             Widened->Height(), Widened->Stride(), QImage::Format_RGB32)
                    : QImage(Bitmap.Data(), Bitmap.Width(), Bitmap.Height(), Bitmap.Stride(),
                             QImage::Format_RGB888);
        // The picture is opaque: copying its pixels is all there is to do, and
        // spares the blending path a third of the time on the 1000 x 1000 field.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, SmoothlyDrawn());
        if (Scale == 1.0)
        {
            const QRect dirty = event->rect().intersected(pictureArea);
            painter.drawImage(dirty.topLeft(), view, dirty);
        }
        else
        {
            painter.drawImage(QRectF(pictureArea), view);
        }
    }
    if (hasFocus() && FocusFrame > 0)
    {
        // Drawn over the view only: the picture itself stays as it is.
        const QRectF inner = QRectF(rect()).adjusted(FocusFrame / 2.0, FocusFrame / 2.0,
                                                     -FocusFrame / 2.0, -FocusFrame / 2.0);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(palette().color(QPalette::Highlight), FocusFrame));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner);
    }
    else if (hasFocus())
    {
        // Focus shows as the style draws it, that is after keyboard use only.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (OnMouseUp)
        OnMouseUp();
}

} // namespace orlith
