// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/support/bitmap_file.h"

#include <algorithm>
#include <cstdint>

namespace orlith
{
namespace
{

// Reads a bitmap strictly and compares pictures. ReadBitmapFile first settles the size, then holds
// the header and the file length against it, and only then copies pixels, so the copying needs no
// checks of its own. The 54 bytes are the 14 of the file header and the 40 of the info header.
constexpr std::size_t HeaderSize = 54;
constexpr std::size_t InfoHeaderSize = 40;

uint32_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t size)
{
    uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

} // namespace

std::optional<TRaster> ReadBitmapFile(std::string_view bytes)
{
    if (bytes.size() < HeaderSize || !bytes.starts_with("BM"))
        return std::nullopt;
    const uint32_t width = LittleEndian(bytes, 18, 4);
    const uint32_t height = LittleEndian(bytes, 22, 4);
    // Signed in the file: a negative height would be a top-down bitmap.
    if (width == 0 || height == 0 || width > 100000 || height > 100000)
        return std::nullopt;
    // Rounds up to a multiple of four: a width of 5 gives 15 bytes of pixels and a row of 16.
    const std::size_t rowSize = (std::size_t{width} * 3 + 3) / 4 * 4;
    const bool header =
        LittleEndian(bytes, 2, 4) == bytes.size() && LittleEndian(bytes, 10, 4) == HeaderSize &&
        LittleEndian(bytes, 14, 4) == InfoHeaderSize && LittleEndian(bytes, 26, 2) == 1 &&
        LittleEndian(bytes, 28, 2) == 24 && LittleEndian(bytes, 30, 4) == 0 &&
        bytes.size() == HeaderSize + rowSize * height;
    if (!header)
        return std::nullopt;

    TRaster picture(static_cast<int32_t>(width), static_cast<int32_t>(height));
    // Rows bottom-up, pixels blue, green, red.
    for (int32_t y = 0; y < picture.Height(); ++y)
    {
        // The picture's row 0 is the last one in the file.
        const std::size_t row =
            HeaderSize + static_cast<std::size_t>(picture.Height() - 1 - y) * rowSize;
        for (int32_t x = 0; x < picture.Width(); ++x)
        {
            const std::size_t at = row + 3 * static_cast<std::size_t>(x);
            picture.SetPixel(x, y,
                             {static_cast<uint8_t>(bytes[at + 2]),
                              static_cast<uint8_t>(bytes[at + 1]),
                              static_cast<uint8_t>(bytes[at])});
        }
    }
    return picture;
}

bool SamePicture(const TRaster& a, const TRaster& b)
{
    const auto size = static_cast<std::size_t>(a.Stride()) * static_cast<std::size_t>(a.Height());
    // The sizes are compared first, because the length read from both comes from `a` alone.
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Data(), a.Data() + size, b.Data());
}

} // namespace orlith
