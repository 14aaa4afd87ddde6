// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/text.h"

#include <gtest/gtest.h>

namespace orlith
{
namespace
{

// Checks the conversions between numbers and the texts of the parameter fields in both directions.
// Each conversion is driven by a table of cases, except IntToText, whose few values stand in the
// test itself. The parsers take the whole text or nothing: a text that does not fit the form gives
// no value instead of a partial or wrapped number.
struct FloatToTextCase
{
    double value;
    char separator;
    const char* text;
};

class FloatToTextTest : public testing::TestWithParam<FloatToTextCase>
{
};

TEST_P(FloatToTextTest, GeneralFormatWithFifteenDigits)
{
    EXPECT_EQ(FloatToText(GetParam().value, GetParam().separator), GetParam().text);
}

// Fifteen digits are few enough to drop rounding noise, so 0.006 / 10 is written as 0.0006 without
// a tail in the 16th or 17th digit, yet a third still shows all fifteen.
INSTANTIATE_TEST_SUITE_P(Values, FloatToTextTest,
                         testing::Values(FloatToTextCase{0.01, '.', "0.01"},
                                         FloatToTextCase{0.002, '.', "0.002"},
                                         FloatToTextCase{0.006 / 10, '.', "0.0006"},
                                         FloatToTextCase{0.01 / 20, '.', "0.0005"},
                                         FloatToTextCase{0.00025, '.', "0.00025"},
                                         FloatToTextCase{0.05, ',', "0,05"},
                                         FloatToTextCase{20000, '.', "20000"},
                                         FloatToTextCase{1.0 / 3, '.', "0.333333333333333"}));

TEST(IntToTextTest, PlainDecimalWithoutGroupSeparators)
{
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(2147483647), "2147483647");
    EXPECT_EQ(IntToText(-1000), "-1000");
    // Needs more than 32 bits: a 32-bit parameter would cut it to 5000000000 - 4294967296 =
    // 705032704.
    EXPECT_EQ(IntToText(5000000000), "5000000000");
}

struct TextToFloatCase
{
    const char* text;
    char separator;
    std::optional<double> value;
};

class TextToFloatTest : public testing::TestWithParam<TextToFloatCase>
{
};

TEST_P(TextToFloatTest, ParsesTheLocaleForm)
{
    EXPECT_EQ(TextToFloat(GetParam().text, GetParam().separator), GetParam().value)
        << '"' << GetParam().text << '"';
}

// Blanks are skipped at the ends but not inside, as " 0.02 " and "1 000" show. Digits on one side
// of the separator are enough, an exponent needs digits of its own, and 1e999, too large for a
// double, gives no value rather than infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToFloatTest,
    testing::Values(
        TextToFloatCase{"0.01", '.', 0.01}, TextToFloatCase{"0,01", ',', 0.01},
        TextToFloatCase{"0,01", '.', std::nullopt}, TextToFloatCase{"0.01", ',', std::nullopt},
        TextToFloatCase{" 0.02 ", '.', 0.02}, TextToFloatCase{"+0.5", '.', 0.5},
        TextToFloatCase{"-0.02", '.', -0.02}, TextToFloatCase{".5", '.', 0.5},
        TextToFloatCase{"5.", '.', 5.0}, TextToFloatCase{"1e-3", '.', 0.001},
        TextToFloatCase{"2E+2", '.', 200.0}, TextToFloatCase{"", '.', std::nullopt},
        TextToFloatCase{".", '.', std::nullopt}, TextToFloatCase{"abc", '.', std::nullopt},
        TextToFloatCase{"1e", '.', std::nullopt}, TextToFloatCase{"0.01x", '.', std::nullopt},
        TextToFloatCase{"inf", '.', std::nullopt}, TextToFloatCase{"nan", '.', std::nullopt},
        TextToFloatCase{"0x10", '.', std::nullopt}, TextToFloatCase{"1e999", '.', std::nullopt},
        TextToFloatCase{"1 000", '.', std::nullopt}));

struct TextToIntCase
{
    const char* text;
    std::optional<int32_t> value;
};

class TextToIntTest : public testing::TestWithParam<TextToIntCase>
{
};

TEST_P(TextToIntTest, ParsesSignedThirtyTwoBitDecimals)
{
    EXPECT_EQ(TextToInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// 2147483648 is one past the largest value and is refused, not wrapped to -2147483648. One sign is
// allowed, so "+-5" fails, and "1.5" is not cut to 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToIntTest,
    testing::Values(TextToIntCase{"500", 500}, TextToIntCase{"-5", -5}, TextToIntCase{"+7", 7},
                    TextToIntCase{" 20000\t", 20000}, TextToIntCase{"2147483647", 2147483647},
                    TextToIntCase{"-2147483648", INT32_MIN},
                    TextToIntCase{"2147483648", std::nullopt}, TextToIntCase{"", std::nullopt},
                    TextToIntCase{"-", std::nullopt}, TextToIntCase{"+-5", std::nullopt},
                    TextToIntCase{"1.5", std::nullopt}, TextToIntCase{"abc", std::nullopt},
                    TextToIntCase{"12ab", std::nullopt}, TextToIntCase{"0x1F", std::nullopt}));

} // namespace
} // namespace orlith
