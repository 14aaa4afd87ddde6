// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A 24-bit picture held in memory: the field picture and the stored pictures
// of the window. Bytes red, green, blue per pixel, rows from the top, in one
// contiguous buffer whose stride is exactly Width() * 3 bytes, so a window can
// show the buffer as it is and the file writers can encode it directly.
//
// The operations are the few that the renderer and the window need: set a
// pixel, fill a rectangle and draw a picture, each clipped silently at the
// edges, plus the transparent colour with which a picture is drawn.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace orlith
{

struct TColor;

// A row's stretch of pixels that a transparent draw copies: those that differ
// from the picture's transparent colour.
struct TOpaqueRun
{
    int32_t Row;
    int32_t Left;
    int32_t Length;
};

struct TColor
{
    uint8_t R;
    uint8_t G;
    uint8_t B;

    friend constexpr bool operator==(TColor, TColor) = default;
};

inline constexpr TColor ColorBlack{0, 0, 0};

class TRaster
{
  public:
    static constexpr int32_t BytesPerPixel = 3;

    // An empty picture of 0 x 0 pixels.
    TRaster() = default;
    // A picture of width x height pixels, every pixel `fill`. Negative sizes
    // count as 0.
    TRaster(int32_t width, int32_t height, TColor fill = ColorBlack);

    int32_t Width() const { return PixelWidth; }
    int32_t Height() const { return PixelHeight; }
    // Bytes from the start of one row to the start of the next.
    int32_t Stride() const { return PixelWidth * BytesPerPixel; }
    uint8_t* Data() { return Pixels.data(); }
    const uint8_t* Data() const { return Pixels.data(); }

    bool Contains(int32_t x, int32_t y) const
    {
        return x >= 0 && x < PixelWidth && y >= 0 && y < PixelHeight;
    }

    // The colour at (x, y); (x, y) must lie inside the picture.
    TColor Pixel(int32_t x, int32_t y) const
    {
        const uint8_t* p = &Pixels[Offset(x, y)];
        return {p[0], p[1], p[2]};
    }

    // Sets pixel (x, y); a position outside the picture is skipped silently.
    void SetPixel(int32_t x, int32_t y, TColor color)
    {
        if (!Contains(x, y))
            return;
        uint8_t* p = &Pixels[Offset(x, y)];
        p[0] = color.R;
        p[1] = color.G;
        p[2] = color.B;
    }

    // Fills the rectangle with left and top inclusive, right and bottom
    // exclusive, clipped to the picture.
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, TColor color);

    // Draws `picture` at its natural size with its top-left corner at (x, y),
    // clipped to this picture. When the picture's transparency is on, its
    // pixels that equal its transparent colour exactly leave this picture's
    // pixels unchanged.
    void Draw(int32_t x, int32_t y, const TRaster& picture);

    // The same as Draw for a picture with its transparency on, given the
    // picture's OpaqueRuns: copies whole runs instead of testing each pixel.
    // Only this picture's rows `firstRow` .. `endRow` - 1 are drawn, so that
    // threads may stamp a picture band by band.
    void DrawRuns(int32_t x, int32_t y, const TRaster& picture, const std::vector<TOpaqueRun>& runs,
                  int32_t firstRow = 0, int32_t endRow = std::numeric_limits<int32_t>::max());

    // The runs of pixels that differ from the transparent colour, row by row,
    // left to right.
    std::vector<TOpaqueRun> OpaqueRuns() const;

    void SetTransparentColor(TColor color) { Transparent = color; }
    void SetTransparency(bool on) { TransparencyOn = on; }
    TColor TransparentColor() const { return Transparent; }
    bool TransparencyEnabled() const { return TransparencyOn; }

  private:
    std::size_t Offset(int32_t x, int32_t y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(Stride()) +
               static_cast<std::size_t>(x) * BytesPerPixel;
    }

    int32_t PixelWidth = 0;
    int32_t PixelHeight = 0;
    std::vector<uint8_t> Pixels;
    TColor Transparent = ColorBlack;
    bool TransparencyOn = false;
};

} // namespace orlith
