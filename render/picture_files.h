// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Pictures as files: the field picture as a 24-bit Windows bitmap (the Shot
// command and the headless tool) and as PNG (the headless tool), and the byte
// images of the application icon. Encoding is done by stb_image_write; the
// file is written by the store's WriteFileBytes, as every whole file of the
// programs, and a failure is reported with the system's own text.

#include "render/raster.h"
#include "store/replace_file.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace orlith
{

// The picture as a Windows bitmap: BITMAPFILEHEADER and BITMAPINFOHEADER,
// 24 bits per pixel, rows stored bottom-up, each padded to 4 bytes.
std::vector<uint8_t> EncodeBitmap(const TRaster& picture);

// The picture as a 24-bit PNG.
std::vector<uint8_t> EncodePng(const TRaster& picture);

// Rows of 8-bit channels (3 = RGB, 4 = RGBA), top row first, as a PNG.
std::vector<uint8_t> EncodePng(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                               int32_t channels);

TSaveResult SaveBitmap(const TRaster& picture, const std::filesystem::path& path);
TSaveResult SavePng(const TRaster& picture, const std::filesystem::path& path);

} // namespace orlith
