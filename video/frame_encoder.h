// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Something that takes the field pictures of a run one by one and makes a
// video of them. The video encoder is one; tests use others to see exactly
// which pictures a run hands over.

#include "render/raster.h"

#include <string>

namespace orlith
{

class TFrameEncoder
{
  public:
    virtual ~TFrameEncoder() = default;
    // Adds one picture as the next frame. False on failure, with `error` set;
    // the video is then unusable and no more frames should be added.
    virtual bool AddFrame(const TRaster& frame, std::string& error) = 0;
    // Ends the video: writes what the encoder still holds and closes it.
    // False on failure, with `error` set.
    virtual bool Finish(std::string& error) = 0;
};

} // namespace orlith
