// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/ensemble_options.h"
#include "ensemble/run_record.h"
#include "ensemble/statistics.h"

#include <cmath>
#include <gtest/gtest.h>

namespace orlith::test
{
namespace
{

// Worked by hand: mean 40 / 8 = 5, squared deviations 9+1+1+1+0+0+4+16 = 32,
// sd = sqrt(32 / 7) = 2.13809, t(0.975, 7 degrees) = 2.364624 from the
// tables, half width 2.364624 * 2.13809 / sqrt(8) = 1.787488.
TEST(SampleStatistics, MatchAHandComputedCase)
{
    const TSampleStatistics s = SampleStatistics({2, 4, 4, 4, 5, 5, 7, 9});
    EXPECT_EQ(s.Count, 8);
    EXPECT_DOUBLE_EQ(s.Mean, 5.0);
    EXPECT_NEAR(s.StandardDeviation, 2.138089935299395, 1e-12);
    // The bounds are 5 - 1.787488 and 5 + 1.787488. They are written to nine decimals, hence a
    // wider tolerance than for the deviation.
    EXPECT_NEAR(s.ConfidenceLow, 3.212512081, 1e-8);
    EXPECT_NEAR(s.ConfidenceHigh, 6.787487919, 1e-8);
}

TEST(SampleStatistics, TwoValuesUseTheWideTOfOneDegree)
{
    // sd = sqrt(2), so the half width is t(0.975, 1) = 12.706205 itself.
    const TSampleStatistics s = SampleStatistics({1, 3});
    EXPECT_DOUBLE_EQ(s.Mean, 2.0);
    EXPECT_NEAR(s.ConfidenceLow, 2 - 12.70620474, 1e-7);
    EXPECT_NEAR(s.ConfidenceHigh, 2 + 12.70620474, 1e-7);
}

// The deviation divides by n - 1, which is 0 for one value, so it and both bounds are NaN while
// the mean still stands. With no values even the mean is NaN. NaN equals nothing, itself included,
// so the checks need isnan.
TEST(SampleStatistics, AreUndefinedBelowTwoValues)
{
    const TSampleStatistics one = SampleStatistics({0.75});
    EXPECT_EQ(one.Count, 1);
    EXPECT_EQ(one.Mean, 0.75);
    EXPECT_TRUE(std::isnan(one.StandardDeviation));
    EXPECT_TRUE(std::isnan(one.ConfidenceLow));
    EXPECT_TRUE(std::isnan(one.ConfidenceHigh));
    EXPECT_TRUE(std::isnan(SampleStatistics({}).Mean));
}

TEST(SampleStatistics, AreExactForEqualLargeValues)
{
    // 1e9 + 0.1 has no exact double, and a plain sum of three may round, leaving a mean slightly
    // off the values and a tiny false deviation. The comparisons are therefore exact, with no
    // tolerance.
    const TSampleStatistics s = SampleStatistics({1e9 + 0.1, 1e9 + 0.1, 1e9 + 0.1});
    EXPECT_EQ(s.StandardDeviation, 0.0);
    EXPECT_EQ(s.ConfidenceLow, s.Mean);
}

struct TSeedCase
{
    const char* Text;
    // Empty when the text must be refused as a whole; no part of a bad list is kept.
    std::optional<std::vector<uint64_t>> Seeds;
};

class SeedList : public ::testing::TestWithParam<TSeedCase>
{
};

// The seeds of a list one by one, and each found again where it is.
std::optional<std::vector<uint64_t>> Seeds(const std::optional<TSeedList>& list)
{
    // A refused list stays empty, so it compares equal to the nullopt of its case.
    if (!list)
        return std::nullopt;
    std::vector<uint64_t> seeds;
    for (uint64_t i = 0; i < list->Count(); ++i)
    {
        seeds.push_back(list->At(i));
        // IndexOf must undo At, which can hold for each position only if no seed is listed twice.
        // EXPECT is used because ASSERT cannot return from a function that has a value to give.
        EXPECT_EQ(list->IndexOf(seeds.back()), i) << seeds.back();
    }
    return seeds;
}

TEST_P(SeedList, IsReadAsWrittenEachSeedOnce)
{
    // The limit of 1000 is met exactly by "0-999" and passed by one with "0-1000".
    EXPECT_EQ(Seeds(TSeedList::Parse(GetParam().Text, 1000)), GetParam().Seeds);
}

// Overlaps keep the first place of a seed: in "3-6,1-8,2" the second range adds only 1, 2, 7 and
// 8, and the last item adds nothing. Two cases guard the top of uint64_t: a loop up to and
// including the largest seed would wrap, and the size of the full range, 2^64, would wrap to 0 and
// slip under the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeedList,
    ::testing::Values(
        TSeedCase{"7", std::vector<uint64_t>{7}},
        TSeedCase{"1-4", std::vector<uint64_t>{1, 2, 3, 4}},
        TSeedCase{"0-999",
                  []
                  {
                      std::vector<uint64_t> all(1000);
                      for (uint64_t i = 0; i < all.size(); ++i)
                          all[i] = i;
                      return all;
                  }()},
        TSeedCase{"9,1-2,5-5", std::vector<uint64_t>{9, 1, 2, 5}},
        // A seed named again runs once, where it came first.
        TSeedCase{"4,4", std::vector<uint64_t>{4}},
        TSeedCase{"5,1-9", std::vector<uint64_t>{5, 1, 2, 3, 4, 6, 7, 8, 9}},
        TSeedCase{"3-6,1-8,2", std::vector<uint64_t>{3, 4, 5, 6, 1, 2, 7, 8}},
        TSeedCase{"10-12,1-3,2-11", std::vector<uint64_t>{10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        TSeedCase{"18446744073709551614-18446744073709551615",
                  std::vector<uint64_t>{18446744073709551614ULL, 18446744073709551615ULL}},
        TSeedCase{"0-1000", std::nullopt}, // one more than the limit
        TSeedCase{"0-18446744073709551615", std::nullopt}, TSeedCase{"4-1", std::nullopt},
        TSeedCase{"", std::nullopt}, TSeedCase{"1,,2", std::nullopt}, TSeedCase{"-3", std::nullopt},
        TSeedCase{"1-", std::nullopt}, TSeedCase{"one", std::nullopt},
        TSeedCase{"18446744073709551616", std::nullopt}));

// Ten million seeds are a few ranges, not ten million numbers.
TEST(SeedListOfTenMillion, IsHeldAsItsRanges)
{
    // The limit equals the count, ten million from the range and one more.
    const std::optional<TSeedList> list = TSeedList::Parse("1-10000000,20000000", 10'000'001);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 10'000'001u);
    EXPECT_EQ(list->At(0), 1u);
    // Positions start at 0 and seeds at 1, so the last position of the first range holds
    // 10,000,000, and the next one jumps to the second range.
    EXPECT_EQ(list->At(9'999'999), 10'000'000u);
    EXPECT_EQ(list->At(10'000'000), 20'000'000u);
    EXPECT_EQ(list->IndexOf(20'000'000), 10'000'000u);
    // This seed falls in the gap between the ranges, and 0 lies before the first; neither may be
    // given a position.
    EXPECT_EQ(list->IndexOf(10'000'001), std::nullopt);
    EXPECT_EQ(list->IndexOf(0), std::nullopt);
}

TEST(RunRecord, ReadsTheLineOfARun)
{
    // The adjacent literals join into one line. The seed is the largest uint64_t, which a reader
    // going through double would round to 2^64 and so lose.
    const auto record = ParseRunRecord(
        R"({"particle":4,"free":3000,"flux":500,"total":3500,"diameter":0.01,"step":0.002,)"
        R"("diameter_text":"0.01","step_text":"0.002","seed":18446744073709551615,"cycles":200,)"
        R"("collisions":163,"seconds":0.02,"cycles_per_second":9268.5,"collisions_per_cycle":0.815})");
    ASSERT_TRUE(record);
    // The outer parentheses keep the macro from splitting the braced list at its commas. Diameter
    // and step are compared as the texts of the line, not as its numbers.
    EXPECT_EQ(record->Key.Configuration, (TConfigurationKey{4, 3000, 500, "0.01", "0.002"}));
    EXPECT_EQ(record->Key.Cycles, 200);
    EXPECT_EQ(record->Key.Seed, 18446744073709551615ULL);
    EXPECT_EQ(record->CollisionsPerCycle, 0.815);
}

TEST(RunRecord, RefusesLinesThatAreNoRun)
{
    // After the empty line and the empty object, each line has its own fault: no
    // collisions_per_cycle, a negative seed, a quoted particle, an unquoted diameter_text, a
    // number too large for double, and an end in the middle of the line.
    const char* const lines[] = {
        "",
        "{}",
        R"({"particle":4,"free":3000,"flux":500,"diameter_text":"0.01","step_text":"0.002","seed":1,"cycles":200})",
        R"({"particle":4,"free":3000,"flux":500,"diameter_text":"0.01","step_text":"0.002","seed":-1,"cycles":200,"collisions_per_cycle":1})",
        R"({"particle":"4","free":3000,"flux":500,"diameter_text":"0.01","step_text":"0.002","seed":1,"cycles":200,"collisions_per_cycle":1})",
        R"({"particle":4,"free":3000,"flux":500,"diameter_text":0.01,"step_text":"0.002","seed":1,"cycles":200,"collisions_per_cycle":1})",
        R"({"particle":4,"free":3000,"flux":500,"diameter_text":"0.01","step_text":"0.002","seed":1,"cycles":200,"collisions_per_cycle":1e999})",
        R"({"particle":4,"free":3000,"flux":500,"diameter_text":"0.01","step_text":"0.002","seed":1,"cycles":2)",
    };
    for (const char* line : lines)
        EXPECT_FALSE(ParseRunRecord(line)) << line;
}

// What is left of a run's line that a stop cut short, and what is not.
TEST(RunRecord, KnowsItsLinesCutShort)
{
    // The cuts fall in a key, after a colon and late in the line. The last one is closed by its
    // brace but lacks most fields, so a closing brace alone does not rule a line out.
    for (const char* cut :
         {"{", R"({"part)", R"({"particle":)", R"({"particle":2,"free":1000,"fl)",
          R"({"particle":1,"free":20000,"flux":500,"total":20500,"diameter":0.01,)"
          R"("step":0.002,"diameter_text":"0.01","step_text":"0.002","seed":7,)"
          R"("cycles":10,"collisions":3,"seconds":1.5e-05,"cycles_per_second":)",
          R"({"particle":1,"collisions_per_cycle":0.25})"})
        EXPECT_TRUE(IsCutRunRecord(cut)) << cut;
    // These differ from a record's beginning rather than just ending early: another first key, a
    // space after the colon or within a value, an array around the object. A line that ends in a
    // newline does not count as cut, nor does an empty one, though a lone "{" does.
    for (const char* other : {"", "important", "{\"notes\"", R"({"particle": 1)",
                              "{\"particle\":1,\n", R"({"particle":"a b"})", "[{\"particle\":"})
        EXPECT_FALSE(IsCutRunRecord(other)) << other;
}

} // namespace
} // namespace orlith::test
