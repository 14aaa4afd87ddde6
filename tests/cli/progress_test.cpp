// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tool_test.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace orlith::test
{
namespace
{

namespace fs = std::filesystem;

class CliProgress : public ToolTest
{
  protected:
    // Runs the tool with its standard error on a terminal and returns what
    // the terminal received.
    std::string RunOnTerminal(const std::vector<std::string>& arguments)
    {
        int terminal = -1;
        int device = -1;
        if (::openpty(&terminal, &device, nullptr, nullptr, nullptr) != 0)
        {
            ADD_FAILURE() << "openpty failed";
            return {};
        }
        ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
        ::fcntl(device, F_SETFD, FD_CLOEXEC);
        TToolProcess process(arguments, Temp.Get(), {}, device);
        ::close(device);

        // Read while the tool runs, so that it never waits for the terminal;
        // the read fails once the tool has ended and nothing is left.
        std::string received;
        for (;;)
        {
            pollfd ready{terminal, POLLIN, 0};
            if (::poll(&ready, 1, 100) < 0 && errno != EINTR)
                break;
            char buffer[4096];
            if ((ready.revents & (POLLIN | POLLHUP)) == 0)
                continue;
            const ssize_t got = ::read(terminal, buffer, sizeof buffer);
            if (got <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(terminal);
        EXPECT_EQ(process.Wait().ExitStatus, 0);
        return received;
    }
};

TEST_F(CliProgress, OnATerminalTheLineIsShownAndErasedAtTheEnd)
{
    const std::string received =
        RunOnTerminal({"--cycles", "200", "--free", "1000", "--seed", "3", "--json"});

    EXPECT_NE(received.find("\r\x1b[Kcycle "), std::string::npos) << received;
    EXPECT_NE(received.find(" of 200"), std::string::npos) << received;
    EXPECT_NE(received.find("cycles/s"), std::string::npos) << received;
    EXPECT_NE(received.find("collisions"), std::string::npos) << received;
    EXPECT_EQ(received.substr(received.size() - 4), "\r\x1b[K") << received;
    EXPECT_EQ(received.find('\n'), std::string::npos) << "the line is rewritten in place";
}

// The line counts the cycles of this run, also across the wrap of CycleCount
// to 0 after 2^31 - 1, in a run continued from a saved state: its first
// update, at the count that ends in 1, comes after 7 cycles.
TEST_F(CliProgress, CountsTheCyclesOfTheRunAcrossTheWrapOfCycleCount)
{
    const fs::path state = File("run.state");
    ASSERT_EQ(Run({"--cycles", "2", "--free", "1000", "--seed", "3", "--quiet", "--save-state",
                   state.string()})
                  .ExitStatus,
              0);
    SetSavedCycles(state, 2147483642);

    const std::string received =
        RunOnTerminal({"--load-state", state.string(), "--cycles", "100", "--json"});

    EXPECT_NE(received.find("\r\x1b[Kcycle 7 of 100"), std::string::npos) << received;
    EXPECT_EQ(received.find("cycle -"), std::string::npos) << received;
}

TEST_F(CliProgress, QuietShowsNothingOnTheTerminal)
{
    EXPECT_EQ(RunOnTerminal({"--cycles", "200", "--free", "1000", "--seed", "3", "--quiet"}), "");
}

} // namespace
} // namespace orlith::test
