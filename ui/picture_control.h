// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A picture control: shows its 24-bit picture top-left aligned, at its natural
// size or zoomed by the window's scale, and reports the release of any mouse
// button over it. The window's
// pictures are all of this kind: the field picture Image1, the panel picture
// Image3, the choice marks and the hidden stored pictures.
//
// Painting wraps the picture's pixel buffer as it is, without copying it, so
// the field picture that the renderer keeps drawing into costs nothing to show
// beyond the paint itself. During a run the field is painted from the
// screen's own pixels instead, which the redraws widen (ShowWidened). The
// picture itself never changes size with the zoom: only its view does.

#include "render/raster.h"
#include "render/screen_pixels.h"

#include <QWidget>
#include <functional>

namespace orlith
{

class TImage final : public QWidget
{
  public:
    explicit TImage(QWidget* parent);

    // The picture shown. Writes to it show at the next repaint; call update()
    // after changing it.
    TRaster& Picture() { return Bitmap; }
    const TRaster& Picture() const { return Bitmap; }

    // Replaces the picture by a copy of `picture` and repaints.
    void SetPicture(const TRaster& picture);

    // Paints `widened`, the picture as it is now in a screen's pixels, in
    // place of the picture, until called again: with nullptr, once the
    // picture changes in any other way. It must outlive that. Pixels of
    // another size than the picture's are passed over.
    void ShowWidened(const TScreenPixels* widened) { Widened = widened; }

    // Shows the picture `zoom` times its natural size (1 by default).
    void SetZoom(double zoom);
    double Zoom() const { return Scale; }

    // Whether a picture pixel is drawn with smooth filtering: when it covers
    // no whole number of device pixels, nearest-pixel drawing would make some
    // pixels one device pixel wider than others.
    bool SmoothlyDrawn() const;

    // A focused control shows the style's focus rectangle; with a width set
    // here, a frame that wide in the highlight colour instead, for a picture
    // on which the style's thin one would be lost.
    void SetFocusFrame(int width);

    // Called when a mouse button, any button, is released over the control.
    std::function<void()> OnMouseUp;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Device pixels per picture pixel on the screen the window is on.
    double DevicePixelsPerPixel() const;

    TRaster Bitmap;
    const TScreenPixels* Widened = nullptr;
    double Scale = 1.0;
    int FocusFrame = 0;
};

} // namespace orlith
