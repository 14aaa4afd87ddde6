// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/picture_files.h"

#include "store/output_file.h"

#include <cerrno>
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
    // TOutputFile's messages name the path; the callers name it themselves.
    std::string ignored;
    errno = 0;
    std::optional<TOutputFile> file = TOutputFile::Open(path, ignored);
    if (!file)
        return Failure(errno);
    file->Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    errno = 0;
    if (!file->Commit(ignored))
        return Failure(errno);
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
