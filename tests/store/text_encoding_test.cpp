// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/text_encoding.h"

#include <clocale>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>

namespace orlith
{
namespace
{

// Checks the conversion between UTF-8 and a named codeset in both directions. Three parameterized
// suites share this row type and differ in which member is input: the round trip uses both texts
// each way, while the other two go one way, because a replaced character cannot be turned back.
// Separate tests at the end cover an unknown codeset and the encoding taken from the process's
// locale, where the fixture puts the old locale back.
struct TConversionCase
{
    const char* Name;
    const char* Codeset;
    // The rows split a literal where a hex digit follows a \x escape, as in "\xFF" "b", because
    // the escape would otherwise take in that digit.
    std::string_view Utf8;
    // The same text in Codeset. It is the expected result of FromUtf8 and the input of ToUtf8.
    std::string_view Bytes;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const TConversionCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Texts that survive the trip both ways unchanged.
class StoreTextEncodingRoundTrip : public ::testing::TestWithParam<TConversionCase>
{
};

TEST_P(StoreTextEncodingRoundTrip, ConvertsBothWays)
{
    const TConversionCase& c = GetParam();
    // One object serves both calls, so the first must leave no shift state behind for the second.
    // This matters for ISO-2022-JP, whose text switches character sets by escape sequences and has
    // to end with the switch back to ASCII.
    const TTextEncoding encoding(c.Codeset);
    EXPECT_EQ(encoding.FromUtf8(c.Utf8), c.Bytes);
    EXPECT_EQ(encoding.ToUtf8(c.Bytes), c.Utf8);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Store, StoreTextEncodingRoundTrip,
    ::testing::Values(
        TConversionCase{"Utf8PassesUnchanged", "UTF-8", "0,01 \xC3\xA9\xE2\x82\xAC",
                        "0,01 \xC3\xA9\xE2\x82\xAC"},
        TConversionCase{"Utf8KeepsAByteOrderMark", "UTF-8", "\xEF\xBB\xBF" "20000",
                        "\xEF\xBB\xBF" "20000"},
        TConversionCase{"Cp1252", "CP1252", "\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},
        TConversionCase{"Cp1252ByteOrderMarkIsThreeLetters", "CP1252",
                        "\xC3\xAF\xC2\xBB\xC2\xBF" "1", "\xEF\xBB\xBF" "1"},
        TConversionCase{"Latin1", "ISO-8859-1", "\xC3\xA9", "\xE9"},
        TConversionCase{"AsciiDigits", "ANSI_X3.4-1968", "-1.5e3", "-1.5e3"},
        TConversionCase{"StatefulEndsInInitialShift", "ISO-2022-JP", "1\xE6\x97\xA5",
                        "1\x1B$BF|\x1B(B"},
        TConversionCase{"EmptyText", "CP1252", "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });
// clang-format on

// A character the encoding cannot hold, or malformed UTF-8, becomes one "?".
class StoreTextEncodingFromUtf8 : public ::testing::TestWithParam<TConversionCase>
{
};

TEST_P(StoreTextEncodingFromUtf8, ReplacesWhatCannotBeWritten)
{
    const TConversionCase& c = GetParam();
    // The rows fix one "?" per character and not per byte: the three bytes of the euro sign give
    // one, and so do the two bytes of a sequence cut off at the end. The UTF-8 row shows that
    // input is checked even when the target is UTF-8 itself.
    EXPECT_EQ(TTextEncoding(c.Codeset).FromUtf8(c.Utf8), c.Bytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Store, StoreTextEncodingFromUtf8,
    ::testing::Values(
        TConversionCase{"EuroInLatin1", "ISO-8859-1", "1\xE2\x82\xAC" "2", "1?2"},
        TConversionCase{"LetterInAscii", "ANSI_X3.4-1968", "0,01\xC3\xA9", "0,01?"},
        TConversionCase{"FourByteCharacter", "CP1252", "a\xF0\x9F\x98\x80" "b", "a?b"},
        TConversionCase{"SeveralInARow", "ISO-8859-1", "\xE2\x82\xAC\xE2\x82\xAC", "??"},
        TConversionCase{"StrayByte", "UTF-8", "a\xFF" "b", "a?b"},
        TConversionCase{"TruncatedAtEnd", "CP1252", "a\xE2\x82", "a?"}),
    [](const auto& info) { return std::string(info.param.Name); });
// clang-format on

// A byte that does not decode becomes U+FFFD.
class StoreTextEncodingToUtf8 : public ::testing::TestWithParam<TConversionCase>
{
};

TEST_P(StoreTextEncodingToUtf8, ReplacesWhatCannotBeRead)
{
    const TConversionCase& c = GetParam();
    // Here the replacement counts bytes, unlike in FromUtf8: the cut sequence E2 82 gives U+FFFD
    // twice, where the other direction gives a single "?".
    EXPECT_EQ(TTextEncoding(c.Codeset).ToUtf8(c.Bytes), c.Utf8);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Store, StoreTextEncodingToUtf8,
    ::testing::Values(
        TConversionCase{"HighByteInAscii", "ANSI_X3.4-1968", "1\xEF\xBF\xBD" "2", "1\xE9" "2"},
        TConversionCase{"InvalidUtf8", "UTF-8", "a\xEF\xBF\xBD" "b", "a\xFF" "b"},
        TConversionCase{"TruncatedUtf8", "UTF-8", "a\xEF\xBF\xBD\xEF\xBF\xBD", "a\xE2\x82"}),
    [](const auto& info) { return std::string(info.param.Name); });
// clang-format on

TEST(StoreTextEncoding, UnknownCodesetIsRefused)
{
    // The refusal comes from the constructor, so no object with an unknown codeset can reach a
    // conversion.
    EXPECT_THROW(TTextEncoding("NO-SUCH-ENCODING"), std::invalid_argument);
}

// Restores the LC_CTYPE locale that a test changes.
class StoreTextEncodingLocale : public ::testing::Test
{
  protected:
    // A null locale only asks for the current name. It is copied into a string because a later
    // setlocale call may overwrite the buffer returned.
    void SetUp() override { Saved = std::setlocale(LC_CTYPE, nullptr); }
    // Runs after a failed ASSERT or a skip as well, so later tests see the old locale.
    void TearDown() override { std::setlocale(LC_CTYPE, Saved.c_str()); }

    std::string Saved;
};

TEST_F(StoreTextEncodingLocale, FollowsTheLocaleOfCharacterTypes)
{
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(TTextEncoding::OfLocale().FromUtf8("\xC3\xA9"), "?");

    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
        GTEST_SKIP() << "no C.UTF-8 locale here";
    // The same call gave "?" under the C locale, so OfLocale must look at the locale on each call
    // and not keep its first answer.
    EXPECT_EQ(TTextEncoding::OfLocale().FromUtf8("\xC3\xA9"), "\xC3\xA9");
}

} // namespace
} // namespace orlith
