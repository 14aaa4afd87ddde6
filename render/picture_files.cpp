// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/picture_files.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <stb/stb_image_write.h>
#include <stdexcept>
#include <system_error>

namespace orlith
{
namespace
{

// stb_image_write hands the encoded bytes to this callback piece by piece.
void AppendBytes(void* context, void* data, int size)
{
    auto& bytes = *static_cast<std::vector<uint8_t>*>(context);
    const auto* first = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
}

TSaveResult Failure(int error)
{
    // Some C libraries leave errno unset on a failed write; the failure is
    // still reported, as a plain input/output error.
    return {false, std::generic_category().message(error != 0 ? error : EIO)};
}

std::FILE* OpenForWriting(const std::filesystem::path& path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

TSaveResult SaveEncoded(const std::vector<uint8_t>& bytes, const std::filesystem::path& path)
{
    if (bytes.empty())
        return {false, "The picture could not be encoded."};
    return WriteFileBytes(path, bytes);
}

} // namespace

std::vector<uint8_t> EncodeBitmap(const TRaster& picture)
{
    // stb writes 24-bit bitmaps from rows of exactly width * 3 bytes, which is
    // the raster's own layout.
    std::vector<uint8_t> bytes;
    if (stbi_write_bmp_to_func(AppendBytes, &bytes, picture.Width(), picture.Height(),
                               TRaster::BytesPerPixel, picture.Data()) == 0)
        bytes.clear();
    return bytes;
}

std::vector<uint8_t> EncodePng(const TRaster& picture)
{
    std::vector<uint8_t> bytes;
    if (stbi_write_png_to_func(AppendBytes, &bytes, picture.Width(), picture.Height(),
                               TRaster::BytesPerPixel, picture.Data(), picture.Stride()) == 0)
        bytes.clear();
    return bytes;
}

std::vector<uint8_t> EncodePng(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                               int32_t channels)
{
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

TSaveResult WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes)
{
    errno = 0;
    std::FILE* file = OpenForWriting(path);
    if (file == nullptr)
        return Failure(errno);

    // A write error may show only when the buffer is flushed or the file is
    // closed, so every step is checked and the first error is kept.
    int error = 0;
    bool failed =
        !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size();
    if (failed)
        error = errno;
    if (std::fflush(file) != 0 && !failed)
    {
        failed = true;
        error = errno;
    }
    if (std::fclose(file) != 0 && !failed)
    {
        failed = true;
        error = errno;
    }
    if (failed)
        return Failure(error);
    return {true, {}};
}

TSaveResult SaveBitmap(const TRaster& picture, const std::filesystem::path& path)
{
    return SaveEncoded(EncodeBitmap(picture), path);
}

TSaveResult SavePng(const TRaster& picture, const std::filesystem::path& path)
{
    return SaveEncoded(EncodePng(picture), path);
}

} // namespace orlith
