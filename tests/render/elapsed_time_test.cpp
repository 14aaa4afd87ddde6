// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/elapsed_time.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace orlith
{
namespace
{

// Checks the elapsed time display in two table-driven halves: a start and a present time in days
// become whole seconds, and whole seconds become the text shown. The halves are tested apart, so
// neither function is fed the other's result. The constant lets the second table state its offsets
// in seconds.
constexpr double SecondsPerDay = 86400;

struct TElapsedTextCase
{
    // Becomes the suffix of the test's name, so it must be unique within its table and made of
    // letters and digits.
    const char* Name;
    int32_t Seconds;
    const char* Text;
};

class ElapsedTimeTextTest : public testing::TestWithParam<TElapsedTextCase>
{
};

// Below 60 the seconds stand alone, unpadded. Beyond that 86461 splits into 1441 minutes and 1
// second, padded to 01; minutes do not roll over into hours.
TEST_P(ElapsedTimeTextTest, ShowsSecondsThenMinutesAndTwoDigitSeconds)
{
    EXPECT_EQ(ElapsedTimeText(GetParam().Seconds), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    ElapsedTime, ElapsedTimeTextTest,
    testing::Values(
        TElapsedTextCase{"Start", 0, "0"}, TElapsedTextCase{"Seconds", 42, "42"},
        TElapsedTextCase{"LastPlain", 59, "59"}, TElapsedTextCase{"OneMinute", 60, "1 : 00"},
        TElapsedTextCase{"OneSecondPast", 61, "1 : 01"}, TElapsedTextCase{"NinePast", 69, "1 : 09"},
        TElapsedTextCase{"TenPast", 70, "1 : 10"}, TElapsedTextCase{"TenMinutes", 600, "10 : 00"},
        TElapsedTextCase{"LastOfTheHour", 3599, "59 : 59"},
        TElapsedTextCase{"NoHours", 3600, "60 : 00"}, TElapsedTextCase{"ADay", 86461, "1441 : 01"}),
    [](const testing::TestParamInfo<TElapsedTextCase>& info) { return info.param.Name; });

struct TElapsedSecondsCase
{
    const char* Name;
    double StartDays;
    double NowDays;
    int32_t Seconds;
};

class ElapsedSecondsTest : public testing::TestWithParam<TElapsedSecondsCase>
{
};

// The half seconds keep the products away from whole numbers, where rounding could tip the
// truncation either way. 1e9 days are 8.64e13 seconds, far beyond int32_t, so clamping has to come
// before the conversion.
TEST_P(ElapsedSecondsTest, TruncatesTowardZeroAndClampsToTheIntegerRange)
{
    EXPECT_EQ(ElapsedSeconds(GetParam().StartDays, GetParam().NowDays), GetParam().Seconds);
}

INSTANTIATE_TEST_SUITE_P(
    ElapsedTime, ElapsedSecondsTest,
    testing::Values(
        TElapsedSecondsCase{"None", 1.0, 1.0, 0},
        TElapsedSecondsCase{"HalfSecondDropped", 1.0, 1.0 + 1.5 / SecondsPerDay, 1},
        TElapsedSecondsCase{"MinuteAndAHalf", 1.0, 1.0 + 61.5 / SecondsPerDay, 61},
        TElapsedSecondsCase{"ClockBackTruncatesTowardZero", 1.0, 1.0 - 1.5 / SecondsPerDay, -1},
        TElapsedSecondsCase{"FarFutureClamped", 0, 1e9, std::numeric_limits<int32_t>::max()},
        TElapsedSecondsCase{"FarPastClamped", 1e9, 0, std::numeric_limits<int32_t>::min()}),
    [](const testing::TestParamInfo<TElapsedSecondsCase>& info) { return info.param.Name; });

} // namespace
} // namespace orlith
