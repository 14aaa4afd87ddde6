// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The window's own pictures, drawn in code at start-up rather than stored as
// image files. All are opaque 24-bit rasters; the renderer gives the two
// sprites their transparent colour when it prepares them.

#include "render/raster.h"

#include <cstdint>

namespace orlith
{

// Sizes of the pictures.
inline constexpr int32_t FieldSourceSize = 1024; // Image2, square
inline constexpr int32_t PanelWidth = 220;       // Image3
inline constexpr int32_t PanelHeight = 1000;
inline constexpr int32_t LensSpriteWidth = 116; // part1
inline constexpr int32_t LensSpriteHeight = 356;
inline constexpr int32_t CaveSpriteWidth = 247; // part2
inline constexpr int32_t CaveSpriteHeight = 597;
inline constexpr int32_t ChoiceMarkSize = 15; // ch, nch, ch1..ch4

struct TPictures
{
    TRaster Image2; // black source of the field picture
    TRaster Image3; // background of the left control panel
    TRaster part1;  // lens sprite
    TRaster part2;  // biconcave sprite
    TRaster ch;     // mark of the chosen particle
    TRaster nch;    // mark of the particles not chosen
    TRaster ch1;    // visible marks of positron, electron, meson and proton,
    TRaster ch2;    // each a copy of ch or nch; nch until the choice is shown
    TRaster ch3;
    TRaster ch4;
};

// All ten pictures. Deterministic: every call gives the same pixels.
TPictures MakePictures();

// The pictures one by one.
TRaster MakeFieldSource();     // Image2: 1024 x 1024, all black
TRaster MakePanelBackground(); // Image3: horizontal blue-grey gradient with fine noise
TRaster MakeLensSprite();      // part1: red lens on black
TRaster MakeCaveSprite();      // part2: blue biconcave body on black
TRaster MakeTickedMark();      // ch: framed white box with a dark tick
TRaster MakeEmptyMark();       // nch: framed white box

} // namespace orlith
