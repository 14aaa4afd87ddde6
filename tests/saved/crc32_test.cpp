// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "saved/crc32.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <zlib.h>

namespace orlith::test
{
namespace
{

// The state files written before it was ours carry zlib's checksum: both
// must agree on every input.
class Crc32Lengths : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(Crc32Lengths, IsZlibs)
{
    std::mt19937 random(static_cast<uint32_t>(GetParam()));
    std::string bytes(GetParam(), '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFFu);
    const auto zlibs = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    EXPECT_EQ(Crc32(bytes), zlibs);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Crc32Lengths, ::testing::Values(0, 1, 7, 256, 4097, 1 << 20));

TEST(Crc32, GivesTheCheckValueOfTheStandard)
{
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
}

} // namespace
} // namespace orlith::test
