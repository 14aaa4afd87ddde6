// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/pictures/pictures.h"

namespace orlith
{

TRaster MakeFieldSource()
{
    return TRaster(FieldSourceSize, FieldSourceSize, ColorBlack);
}

TPictures MakePictures()
{
    TPictures pictures;
    pictures.Image2 = MakeFieldSource();
    pictures.Image3 = MakePanelBackground();
    pictures.part1 = MakeLensSprite();
    pictures.part2 = MakeCaveSprite();
    pictures.ch = MakeTickedMark();
    pictures.nch = MakeEmptyMark();
    // As stored, every visible mark shows the empty box; the window shows the
    // choice once it has started up.
    pictures.ch1 = pictures.nch;
    pictures.ch2 = pictures.nch;
    pictures.ch3 = pictures.nch;
    pictures.ch4 = pictures.nch;
    return pictures;
}

} // namespace orlith
