// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/digit_font.h"

#include <array>

namespace orlith
{
namespace
{

// One row of dots per string, '#' for a dot.
using TGlyph = std::array<std::string_view, DigitDotsHigh>;

// Indexed by the digit's value, so the order must stay 0 to 9. Every string must be exactly
// DigitDotsWide characters long, because DrawDigits reads that many from each without checking its
// length.
constexpr std::array<TGlyph, 10> Glyphs{{
    {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "},
    {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"},
    {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "},
    {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "},
    {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "},
    {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "},
    {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "},
    {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "},
    {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "},
}};

} // namespace

int32_t DigitsWidth(std::string_view digits, int32_t scale)
{
    // The formula below would give a negative width, as it takes off one trailing space.
    if (digits.empty())
        return 0;
    const auto count = static_cast<int32_t>(digits.size());
    // Each digit takes its dots and one dot of space, less the space after the last: "100" at
    // scale 2 is (3 * 6 - 1) * 2 = 34 pixels.
    return (count * (DigitDotsWide + 1) - 1) * scale;
}

void DrawDigits(TRaster& picture, int32_t x, int32_t y, std::string_view digits, int32_t scale,
                TColor color)
{
    for (const char digit : digits)
    {
        if (digit >= '0' && digit <= '9')
        {
            const TGlyph& glyph = Glyphs[static_cast<std::size_t>(digit - '0')];
            for (int32_t row = 0; row < DigitDotsHigh; ++row)
                for (int32_t column = 0; column < DigitDotsWide; ++column)
                    if (glyph[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] ==
                        '#')
                        picture.FillRect(x + column * scale, y + row * scale,
                                         x + (column + 1) * scale, y + (row + 1) * scale, color);
        }
        // Done for other characters as well, so they leave a blank of one digit's width and the
        // result agrees with DigitsWidth.
        x += (DigitDotsWide + 1) * scale;
    }
}

} // namespace orlith
