// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/pixel_widening.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace orlith::test
{
namespace
{

// Pictures from empty to several vectors long (a vector of bytes holds up to
// 64 pixels here) and a field row: every length of the last, partial vector
// comes up, and the pixels just past the picture must stay untouched.
class PixelWideningTest : public testing::TestWithParam<std::size_t>
{
};

TEST_P(PixelWideningTest, EveryPixelInItsOrderAndNothingPast)
{
    const std::size_t pixels = GetParam();
    std::vector<uint8_t> rgb(pixels * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 37 + 11);
    constexpr std::size_t Guard = 64;
    constexpr uint8_t Untouched = 0x5a;
    for (const TWideOrder order : {TWideOrder::Rgba, TWideOrder::Bgra})
    {
        std::vector<uint8_t> wide(pixels * 4 + Guard, Untouched);
        WidenPixels(rgb.data(), pixels, wide.data(), order);
        const bool rgba = order == TWideOrder::Rgba;
        for (std::size_t p = 0; p < pixels; ++p)
        {
            const uint8_t* from = &rgb[p * 3];
            const uint8_t* to = &wide[p * 4];
            ASSERT_EQ(to[0], rgba ? from[0] : from[2]) << "pixel " << p;
            ASSERT_EQ(to[1], from[1]) << "pixel " << p;
            ASSERT_EQ(to[2], rgba ? from[2] : from[0]) << "pixel " << p;
            ASSERT_EQ(to[3], 255) << "pixel " << p;
        }
        for (std::size_t k = pixels * 4; k < wide.size(); ++k)
            ASSERT_EQ(wide[k], Untouched) << "byte " << k << " past the picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, PixelWideningTest,
                         testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 15, 16, 17, 31, 33, 63, 64, 65,
                                         100, 127, 128, 129, 191, 1000));

} // namespace
} // namespace orlith::test
