#pragma once

// A picture control: shows its 24-bit picture at its natural size, top-left
// aligned, and reports the release of any mouse button over it. The window's
// pictures are all of this kind: the field picture Image1, the panel picture
// Image3, the choice marks and the hidden stored pictures.
//
// Painting wraps the picture's pixel buffer as it is, without copying it, so
// the field picture that the renderer keeps drawing into costs nothing to show
// beyond the paint itself.

#include "ui/raster.h"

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

    // Called when a mouse button, any button, is released over the control.
    std::function<void()> OnMouseUp;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    TRaster Bitmap;
};

} // namespace orlith
