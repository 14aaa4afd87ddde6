// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The vector unit that the move kernel reports is the one Highway dispatches
// to: the best target compiled in that this processor supports.

#include "sim/move_kernel.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <string_view>

namespace orlith
{
namespace
{

TEST(MoveKernelTarget, IsTheBestSupportedTargetCompiledIn)
{
    const int64_t usable = hwy::SupportedTargets() & HWY_TARGETS;
    ASSERT_NE(usable, 0);
    // Highway numbers its targets from the best (lowest bit) to the worst.
    const int64_t best = usable & -usable;
    EXPECT_EQ(MoveKernelTarget(), std::string_view(hwy::TargetName(best)));
    EXPECT_FALSE(MoveKernelTarget().empty());
}

} // namespace
} // namespace orlith
