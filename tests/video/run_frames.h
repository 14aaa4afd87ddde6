// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The field pictures of a short run of a scene drawn as the programs draw it:
// the picture after the scene setup, then the one after every redraw.

#include "render/raster.h"

#include <cstdint>
#include <vector>

namespace orlith::test
{

std::vector<TRaster> RunFrames(uint8_t kind, int32_t free, int32_t flux, int64_t cycles);

} // namespace orlith::test
