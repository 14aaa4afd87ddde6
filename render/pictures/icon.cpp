// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/pictures/icon.h"

#include "render/picture_files.h"
#include "render/pictures/shading.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orlith
{
namespace
{

// Layout, as shares of the icon's size: disc centres on a two-by-two grid.
constexpr double GridNear = 0.27;
constexpr double GridFar = 0.73;
constexpr double DiscRadius = 0.215;

// Each disc is shaded as a sphere lit from the upper left, with a soft
// highlight.
constexpr TShade Lavender{176.0, 170.0, 246.0};
constexpr TShade Highlight{255.0, 255.0, 255.0};
constexpr double Ambient = 0.38;
constexpr double Shine = 28.0;
constexpr double HighlightStrength = 0.55;
constexpr double LightX = -0.48;
constexpr double LightY = -0.56;
constexpr double LightZ = 0.67;

// Samples per pixel along each axis, for the smooth edges.
constexpr int32_t Oversampling = 4;

// Shade of a disc at (nx, ny), the offset from its centre in disc radii.
TShade SphereShade(double nx, double ny)
{
    const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
    const double length = std::sqrt(LightX * LightX + LightY * LightY + LightZ * LightZ);
    const double lx = LightX / length;
    const double ly = LightY / length;
    const double lz = LightZ / length;
    const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
    // Half-way vector between the light and the viewer (0, 0, 1).
    const double hx = lx;
    const double hy = ly;
    const double hz = lz + 1.0;
    const double hLength = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hLength), Shine);
    const TShade lit = Scale(Lavender, Ambient + (1.0 - Ambient) * diffuse);
    return Mix(lit, Highlight, HighlightStrength * specular);
}

void PutLE16(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLE32(std::vector<uint8_t>& bytes, uint32_t value)
{
    PutLE16(bytes, value & 0xFFFFu);
    PutLE16(bytes, value >> 16);
}

// The image as an icon bitmap: BITMAPINFOHEADER with twice the height (the
// colour rows and the mask rows), BGRA rows bottom-up, then the 1-bit mask
// bottom-up with rows padded to 32 bits, set where the pixel is transparent.
std::vector<uint8_t> EncodeIconBitmap(const TIconImage& image)
{
    const auto size = static_cast<uint32_t>(image.Size);
    const uint32_t maskStride = (size + 31) / 32 * 4;
    std::vector<uint8_t> bytes;
    PutLE32(bytes, 40);
    PutLE32(bytes, size);
    PutLE32(bytes, 2 * size);
    PutLE16(bytes, 1);  // planes
    PutLE16(bytes, 32); // bits per pixel
    PutLE32(bytes, 0);  // no compression
    PutLE32(bytes, size * size * 4 + maskStride * size);
    for (int i = 0; i < 4; ++i)
        PutLE32(bytes, 0); // resolution and palette, unused
    for (uint32_t row = size; row-- > 0;)
    {
        for (uint32_t column = 0; column < size; ++column)
        {
            const uint8_t* p = &image.Rgba[(row * size + column) * 4];
            bytes.insert(bytes.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (uint32_t row = size; row-- > 0;)
    {
        std::vector<uint8_t> mask(maskStride, 0);
        for (uint32_t column = 0; column < size; ++column)
            if (image.Rgba[(row * size + column) * 4 + 3] == 0)
                mask[column / 8] |= static_cast<uint8_t>(0x80u >> (column % 8));
        bytes.insert(bytes.end(), mask.begin(), mask.end());
    }
    return bytes;
}

} // namespace

TIconImage MakeIcon(int32_t size)
{
    if (size < 1)
        throw std::invalid_argument("icon size must be positive");
    TIconImage image{size, std::vector<uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
    const double centres[2] = {GridNear * size, GridFar * size};
    const double radius = DiscRadius * size;
    constexpr int32_t samples = Oversampling * Oversampling;

    for (int32_t y = 0; y < size; ++y)
    {
        for (int32_t x = 0; x < size; ++x)
        {
            TShade sum{0.0, 0.0, 0.0};
            int32_t covered = 0;
            for (int32_t sy = 0; sy < Oversampling; ++sy)
            {
                for (int32_t sx = 0; sx < Oversampling; ++sx)
                {
                    const double px = x + (sx + 0.5) / Oversampling;
                    const double py = y + (sy + 0.5) / Oversampling;
                    // The nearest grid centre decides which disc the sample
                    // may belong to; the discs do not touch.
                    const double cx = px < 0.5 * size ? centres[0] : centres[1];
                    const double cy = py < 0.5 * size ? centres[0] : centres[1];
                    const double nx = (px - cx) / radius;
                    const double ny = (py - cy) / radius;
                    if (nx * nx + ny * ny >= 1.0)
                        continue;
                    const TShade shade = SphereShade(nx, ny);
                    sum = {sum.R + shade.R, sum.G + shade.G, sum.B + shade.B};
                    ++covered;
                }
            }
            if (covered == 0)
                continue;
            const TColor color = ToColor(Scale(sum, 1.0 / covered));
            uint8_t* p = &image.Rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = color.R;
            p[1] = color.G;
            p[2] = color.B;
            p[3] = static_cast<uint8_t>((covered * 255 + samples / 2) / samples);
        }
    }
    return image;
}

std::vector<uint8_t> EncodeIco(std::span<const TIconImage> images)
{
    std::vector<std::vector<uint8_t>> encoded;
    for (const TIconImage& image : images)
    {
        if (image.Size < 1 || image.Size > 256 ||
            image.Rgba.size() != static_cast<std::size_t>(image.Size) * image.Size * 4)
            throw std::invalid_argument("icon image has an unsupported size");
        encoded.push_back(image.Size == 256 ? EncodePng(image.Rgba, image.Size, image.Size, 4)
                                            : EncodeIconBitmap(image));
        if (encoded.back().empty())
            throw std::runtime_error("icon image could not be encoded");
    }

    constexpr uint32_t HeaderBytes = 6;
    constexpr uint32_t EntryBytes = 16;
    std::vector<uint8_t> bytes;
    PutLE16(bytes, 0); // reserved
    PutLE16(bytes, 1); // type: icon
    PutLE16(bytes, static_cast<uint32_t>(images.size()));
    auto offset = static_cast<uint32_t>(HeaderBytes + EntryBytes * images.size());
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        // A dimension of 256 is written as 0.
        const auto dimension = static_cast<uint8_t>(images[i].Size);
        bytes.insert(bytes.end(), {dimension, dimension, 0, 0}); // no palette, reserved
        PutLE16(bytes, 1);                                       // planes
        PutLE16(bytes, 32);                                      // bits per pixel
        PutLE32(bytes, static_cast<uint32_t>(encoded[i].size()));
        PutLE32(bytes, offset);
        offset += static_cast<uint32_t>(encoded[i].size());
    }
    for (const std::vector<uint8_t>& image : encoded)
        bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

} // namespace orlith
