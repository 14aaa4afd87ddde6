// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/picture_files.h"

#include <limits>
#include <stb/stb_image_write.h>
#include <stdexcept>

namespace orlith
{
namespace
{

// stb_image_write hands the encoded bytes to this callback piece by piece.
void AppendBytes(void* context, void* data, int size)
{
    // The context is the encoder's own vector. Pieces are appended in the order they arrive, so it
    // must start out empty.
    auto& bytes = *static_cast<std::vector<uint8_t>*>(context);
    const auto* first = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
}

// An empty vector is how the encoders report failure, so it becomes an error result here and
// WriteFileBytes is not called.
TSaveResult SaveEncoded(const std::vector<uint8_t>& bytes, const std::filesystem::path& path)
{
    if (bytes.empty())
        return {false, "the picture could not be encoded"};
    return WriteFileBytes(path, bytes);
}

} // namespace

std::vector<uint8_t> EncodeBitmap(const TRaster& picture)
{
    // stb writes 24-bit bitmaps from rows of exactly width * 3 bytes, which is
    // the raster's own layout.
    std::vector<uint8_t> bytes;
    // A return of 0 means failure. Pieces may have been appended by then, so they are dropped
    // rather than passed on as a picture.
    if (stbi_write_bmp_to_func(AppendBytes, &bytes, picture.Width(), picture.Height(),
                               TRaster::BytesPerPixel, picture.Data()) == 0)
        bytes.clear();
    return bytes;
}

std::vector<uint8_t> EncodePng(const TRaster& picture)
{
    std::vector<uint8_t> bytes;
    // Unlike the bitmap writer, the PNG writer takes the distance between rows in bytes.
    if (stbi_write_png_to_func(AppendBytes, &bytes, picture.Width(), picture.Height(),
                               TRaster::BytesPerPixel, picture.Data(), picture.Stride()) == 0)
        bytes.clear();
    return bytes;
}

std::vector<uint8_t> EncodePng(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                               int32_t channels)
{
    // The order matters: channels is known to be at least 1 before the division, and the signs are
    // checked before the casts to size_t. The width limit keeps width * channels, the row stride
    // below, within int32_t: with 4 channels it is 536870911.
    if (channels < 1 || channels > 4 || width < 0 || height < 0 ||
        width > std::numeric_limits<int32_t>::max() / channels ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                             static_cast<std::size_t>(channels))
        throw std::invalid_argument("pixel buffer does not match the picture size");
    std::vector<uint8_t> bytes;
    if (stbi_write_png_to_func(AppendBytes, &bytes, width, height, channels, pixels.data(),
                               width * channels) == 0)
        bytes.clear();
    return bytes;
}

// Encoding finishes in memory before the path is used, so a failed encoding leaves a file already
// there as it was.
TSaveResult SaveBitmap(const TRaster& picture, const std::filesystem::path& path)
{
    return SaveEncoded(EncodeBitmap(picture), path);
}

TSaveResult SavePng(const TRaster& picture, const std::filesystem::path& path)
{
    return SaveEncoded(EncodePng(picture), path);
}

} // namespace orlith
