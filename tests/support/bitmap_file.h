// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Windows bitmap files read back by the tests of the programs that write
// them: the window's Shot and orlith-sim's --shot.

#include "render/raster.h"

#include <optional>
#include <string_view>

namespace orlith
{

// The picture in `bytes`, a 24-bit uncompressed bottom-up bitmap with the
// 40-byte info header, rows padded to four bytes. Nothing when any header
// field differs from what such a file of its size must hold, or when the
// file is longer or shorter than its pixels.
std::optional<TRaster> ReadBitmapFile(std::string_view bytes);

// Whether two pictures have the same size and the same pixels.
bool SamePicture(const TRaster& a, const TRaster& b);

} // namespace orlith
