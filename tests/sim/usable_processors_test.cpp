// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/engine.h"
#include "sim/usable_processors.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <vector>

namespace orlith::test
{
namespace
{

// Confines the calling thread to some of the processors it may use, and
// gives it back all of them when it goes.
class TConfinedThread
{
  public:
    TConfinedThread()
    {
        CPU_ZERO(&Before);
        Saved = sched_getaffinity(0, sizeof Before, &Before) == 0;
    }
    ~TConfinedThread()
    {
        if (Saved)
            sched_setaffinity(0, sizeof Before, &Before);
    }
    TConfinedThread(const TConfinedThread&) = delete;
    TConfinedThread& operator=(const TConfinedThread&) = delete;

    // The processors allowed when it was made, in increasing order.
    std::vector<int> Allowed() const
    {
        std::vector<int> allowed;
        for (int cpu = 0; Saved && cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &Before))
                allowed.push_back(cpu);
        return allowed;
    }
    bool ConfineTo(const std::vector<int>& processors)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int cpu : processors)
            CPU_SET(cpu, &set);
        return sched_setaffinity(0, sizeof set, &set) == 0;
    }

  private:
    cpu_set_t Before;
    bool Saved = false;
};

TEST(UsableProcessors, AreThoseTheThreadMayRunOn)
{
    TConfinedThread thread;
    const std::vector<int> allowed = thread.Allowed();
    ASSERT_FALSE(allowed.empty());
    EXPECT_EQ(UsableProcessors(), static_cast<int>(allowed.size()));

    ASSERT_TRUE(thread.ConfineTo({allowed[0]}));
    EXPECT_EQ(UsableProcessors(), 1);
    EXPECT_EQ(EngineThreads(TEngineOptions{}), 1);
    // Asked for, the threads are what was asked, whatever the processors.
    EXPECT_EQ(EngineThreads(TEngineOptions{3}), 3);
    if (allowed.size() < 2)
        GTEST_SKIP() << "one processor: two cannot be confined to";
    ASSERT_TRUE(thread.ConfineTo({allowed[0], allowed[1]}));
    EXPECT_EQ(UsableProcessors(), 2);
    EXPECT_EQ(EngineThreads(TEngineOptions{}), 2);
}

} // namespace
} // namespace orlith::test
