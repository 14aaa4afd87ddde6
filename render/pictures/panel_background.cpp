// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Image3: the background of the left control panel. Each column has one
// colour, falling linearly from a greyish blue at the left to a deep blue at
// the right, with a fine noise of about three levels from row to row. The noise
// comes from a fixed seed, so the picture is the same on every start.

#include "render/pictures/pictures.h"
#include "render/pictures/shading.h"
#include "sim/random.h"

namespace orlith
{
namespace
{

constexpr TShade LeftColumn{61.0, 77.0, 108.0};
constexpr TShade RightColumn{1.0, 44.0, 80.0};
constexpr uint64_t NoiseSeed = 220;
constexpr int32_t NoiseSteps = 31; // noise from -1.5 to +1.5 levels in steps of 0.1

} // namespace

TRaster MakePanelBackground()
{
    TRaster panel(PanelWidth, PanelHeight, ColorBlack);
    TRandom noise;
    noise.Seed(NoiseSeed, TRandom::ProgramStream);
    const auto jitter = [&noise] { return noise.Random(NoiseSteps) / 10.0 - 1.5; };
    for (int32_t row = 0; row < PanelHeight; ++row)
    {
        for (int32_t column = 0; column < PanelWidth; ++column)
        {
            const TShade base = Mix(LeftColumn, RightColumn, column / (PanelWidth - 1.0));
            const double red = base.R + jitter();
            const double green = base.G + jitter();
            const double blue = base.B + jitter();
            panel.SetPixel(column, row, ToColor({red, green, blue}));
        }
    }
    return panel;
}

} // namespace orlith
