// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/output_file.h"
#include "tool_test.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orlith::test
{
namespace
{

namespace fs = std::filesystem;

const std::vector<std::string> Scene{"--free", "1000", "--flux", "100", "--seed", "11"};

// The bound only keeps a broken tool from hanging a test.
constexpr std::chrono::minutes GiveUpAfter{2};

class CliSignals : public ToolTest
{
  protected:
    // Earlier outputs, of a short run with another seed, under the names that
    // the interrupted run writes.
    void WriteEarlierOutputs()
    {
        ASSERT_EQ(Run({"--cycles", "3", "--seed", "5", "--quiet", "--every", "1", "--csv",
                       File("series.csv").string(), "--dump", File("dump.csv").string(), "--shot",
                       File("field.png").string()})
                      .ExitStatus,
                  0);
        for (const char* name : {"series.csv", "dump.csv", "field.png"})
            Earlier[name] = FileText(name);
    }

    // Waits until the time series of `process` has its first row: the run is
    // under way. The rows go to the series' temporary file until the end.
    void WaitUntilUnderWay(TToolProcess& process)
    {
        const fs::path live = TemporaryPathFor(File("series.csv"), process.Pid());
        const auto giveUp = std::chrono::steady_clock::now() + GiveUpAfter;
        while (!process.HasEnded() && Lines(ReadBytes(live)).size() < 2 &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(process.HasEnded()) << process.Wait().Err;
        ASSERT_GE(Lines(ReadBytes(live)).size(), 2u) << "the run did not start";
    }

    bool NoTemporaryFileLeft() const
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(Temp.Get()))
            if (entry.path().extension() == ".tmp")
                return false;
        return true;
    }

    std::map<std::string, std::string> Earlier;
};

struct TSignalCase
{
    const char* Name;
    int Signal;
    int ExitStatus;
    bool Quiet; // --quiet, which keeps the warning that the run was cut short
};

void PrintTo(const TSignalCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliStopSignal : public CliSignals, public ::testing::WithParamInterface<TSignalCase>
{
};

// Ctrl-C (SIGINT), SIGTERM and SIGHUP once the run is under way: the run stops
// at a cycle boundary, every output is written for the cycles done, and a run
// of exactly that many cycles gives the same dump and picture. The earlier
// files are replaced only then. stderr says that the run was cut short, also
// with --quiet.
TEST_P(CliStopSignal, StopsAtACycleBoundaryAndStillWritesEveryOutput)
{
    const TSignalCase& c = GetParam();
    WriteEarlierOutputs();
    std::vector<std::string> arguments = Scene;
    arguments.insert(arguments.end(),
                     {"--cycles", "1000000000", "--json", "--every", "10", "--csv",
                      File("series.csv").string(), "--dump", File("dump.csv").string(), "--shot",
                      File("field.png").string()});
    if (c.Quiet)
        arguments.push_back("--quiet");
    TToolProcess process(arguments, Temp.Get());
    WaitUntilUnderWay(process);
    // Until the end the earlier files are untouched.
    for (const auto& [name, contents] : Earlier)
        EXPECT_TRUE(FileText(name) == contents) << name;

    ASSERT_EQ(::kill(process.Pid(), c.Signal), 0);
    const TToolResult result = process.Wait();

    EXPECT_EQ(result.ExitStatus, c.ExitStatus);
    const auto json = ParseFlatJsonObject(result.Out);
    ASSERT_TRUE(json.has_value()) << result.Out;
    const std::string cycles = json->at("cycles").Text;
    EXPECT_GE(std::stoll(cycles), 10);
    EXPECT_LT(std::stoll(cycles), 1000000000);
    EXPECT_EQ(result.Err, "orlith-sim: interrupted after " + cycles + " of 1000000000 cycles\n");

    const std::vector<std::string> series = Lines(FileText("series.csv"));
    EXPECT_EQ(Fields(series.back()).at(0), cycles);
    EXPECT_EQ(Fields(series.back()).at(1), json->at("collisions").Text);
    EXPECT_EQ(Lines(FileText("dump.csv")).size(), 1u + 1000u + 100u);
    EXPECT_TRUE(NoTemporaryFileLeft());

    std::vector<std::string> again = Scene;
    again.insert(again.end(), {"--cycles", cycles, "--quiet", "--dump", File("again.csv").string(),
                               "--shot", File("again.png").string()});
    ASSERT_EQ(Run(again).ExitStatus, 0);
    EXPECT_TRUE(FileText("dump.csv") == FileText("again.csv"));
    EXPECT_TRUE(FileText("field.png") == FileText("again.png"));
}

INSTANTIATE_TEST_SUITE_P(Cli, CliStopSignal,
                         ::testing::Values(TSignalCase{"CtrlC", SIGINT, 130, false},
                                           TSignalCase{"Terminate", SIGTERM, 143, false},
                                           TSignalCase{"HangUp", SIGHUP, 129, false},
                                           TSignalCase{"QuietTerminate", SIGTERM, 143, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// SIGTERM while an output waits for the reader of its FIFO stops the program
// as any stop does, before the run: nothing is written, and the earlier files
// and the FIFO's reader, who has not come yet, see nothing of it.
TEST_F(CliSignals, AStopWhileAFifoWaitsForItsReaderEndsAsAnyStop)
{
    WriteEarlierOutputs();
    const fs::path fifo = File("state.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TToolProcess process({"--cycles", "10", "--quiet", "--dump", File("dump.csv").string(),
                          "--save-state", fifo.string()},
                         Temp.Get());
    // The outputs are opened in order, after the handlers are in place: once
    // the dump's temporary file is there, the FIFO is next.
    const fs::path dumpTemporary = TemporaryPathFor(File("dump.csv"), process.Pid());
    const auto giveUp = std::chrono::steady_clock::now() + GiveUpAfter;
    while (!fs::exists(dumpTemporary) && !process.HasEnded() &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(process.HasEnded()) << process.Wait().Err;
    ASSERT_EQ(::kill(process.Pid(), SIGTERM), 0);
    const std::optional<TToolResult> result = process.WaitAtMost(GiveUpAfter);

    ASSERT_TRUE(result.has_value()) << "SIGTERM did not end the wait";
    EXPECT_EQ(result->Signal, 0);
    EXPECT_EQ(result->ExitStatus, 143);
    EXPECT_EQ(result->Err, "orlith-sim: interrupted while waiting for a reader of " +
                               fifo.string() + "; nothing was run and no output written\n");
    EXPECT_TRUE(FileText("dump.csv") == Earlier["dump.csv"]);
    EXPECT_TRUE(NoTemporaryFileLeft());
}

// A run ended by SIGKILL, which no program can handle, leaves its temporary
// files behind. The next run that writes the same outputs removes them and
// says so.
TEST_F(CliSignals, TheNextRunRemovesWhatAKilledOneLeftBehind)
{
    TToolProcess process({"--cycles", "1000000000", "--quiet", "--seed", "3", "--every", "10",
                          "--csv", File("series.csv").string(), "--dump",
                          File("dump.csv").string()},
                         Temp.Get());
    WaitUntilUnderWay(process);
    ASSERT_EQ(::kill(process.Pid(), SIGKILL), 0);
    ASSERT_EQ(process.Wait().Signal, SIGKILL);
    const fs::path folder = fs::canonical(Temp.Get());
    const fs::path dump = TemporaryPathFor(folder / "dump.csv", process.Pid());
    const fs::path series = TemporaryPathFor(folder / "series.csv", process.Pid());
    ASSERT_TRUE(fs::exists(dump) && fs::exists(series)) << "nothing was left behind";

    const TToolResult result =
        Run({"--cycles", "20", "--quiet", "--every", "10", "--csv", File("series.csv").string(),
             "--dump", File("dump.csv").string()});

    EXPECT_EQ(result.ExitStatus, 0);
    const std::string note = ", a temporary file left behind by a process that has ended\n";
    EXPECT_EQ(result.Err, "orlith-sim: removed " + dump.string() + note + "orlith-sim: removed " +
                              series.string() + note);
    EXPECT_TRUE(NoTemporaryFileLeft());
    EXPECT_EQ(Lines(FileText("series.csv")).size(), 3u);
}

// A second signal while the outputs are being written ends the program at
// once. The dump goes to a FIFO that the test stops reading, so that the
// second signal surely comes while the outputs are being written: the picture
// and the time series are then still in their temporary files, which must go,
// and the earlier files must stay byte for byte.
struct TSecondSignalCase
{
    const char* Name;
    int First;
    int Second;
};

void PrintTo(const TSecondSignalCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliSecondSignal : public CliSignals, public ::testing::WithParamInterface<TSecondSignalCase>
{
};

TEST_P(CliSecondSignal, EndsAtOnceAndLeavesTheEarlierFilesAsTheyWere)
{
    const TSecondSignalCase& c = GetParam();
    WriteEarlierOutputs();
    const fs::path fifo = File("dump.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    TToolProcess process({"--cycles", "1000000000", "--quiet", "--seed", "3", "--every", "10",
                          "--csv", File("series.csv").string(), "--dump", fifo.string(), "--shot",
                          File("field.png").string()},
                         Temp.Get());
    WaitUntilUnderWay(process);
    ASSERT_EQ(::kill(process.Pid(), c.First), 0);

    // The first signal has been seen once the dump starts to arrive.
    char buffer[4096];
    const auto giveUp = std::chrono::steady_clock::now() + GiveUpAfter;
    while (::read(reader, buffer, sizeof buffer) <= 0 && !process.HasEnded() &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(process.HasEnded()) << "the dump of 20500 points fitted into the FIFO";
    ASSERT_EQ(::kill(process.Pid(), c.Second), 0);
    const std::optional<TToolResult> result = process.WaitAtMost(GiveUpAfter);
    ::close(reader);

    ASSERT_TRUE(result.has_value()) << "the second signal did not end the program";
    EXPECT_EQ(result->Signal, c.Second);
    for (const auto& [name, contents] : Earlier)
        EXPECT_TRUE(FileText(name) == contents) << name << " changed";
    EXPECT_TRUE(NoTemporaryFileLeft());
}

INSTANTIATE_TEST_SUITE_P(Cli, CliSecondSignal,
                         ::testing::Values(TSecondSignalCase{"TwoCtrlC", SIGINT, SIGINT},
                                           TSecondSignalCase{"TerminateThenCtrlC", SIGTERM,
                                                             SIGINT}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace orlith::test
