#include "tool_test.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace orlith::test
{
namespace
{

using CliInterrupt = ToolTest;

// SIGINT, as Ctrl-C sends it, once the run is under way: the run stops at a
// cycle boundary, every output is written for the cycles done, and a run of
// exactly that many cycles gives the same dump and picture.
TEST_F(CliInterrupt, StopsAtACycleBoundaryAndStillWritesEveryOutput)
{
    const std::vector<std::string> scene{"--free", "1000", "--flux", "100", "--seed", "11"};
    std::vector<std::string> arguments = scene;
    arguments.insert(arguments.end(),
                     {"--cycles", "1000000000", "--json", "--every", "10", "--csv",
                      File("series.csv").string(), "--dump", File("dump.csv").string(), "--shot",
                      File("field.png").string()});
    TToolProcess process(arguments, Temp.Get());

    // The time series gets its first row once the run has done ten cycles.
    // The bound only keeps a broken tool from hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!process.HasEnded() && Lines(FileText("series.csv")).size() < 2 &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(process.HasEnded()) << process.Wait().Err;
    ASSERT_GE(Lines(FileText("series.csv")).size(), 2u) << "the run did not start";

    ASSERT_EQ(::kill(process.Pid(), SIGINT), 0);
    const TToolResult result = process.Wait();

    EXPECT_EQ(result.ExitStatus, 130);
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

    std::vector<std::string> again = scene;
    again.insert(again.end(), {"--cycles", cycles, "--quiet", "--dump", File("again.csv").string(),
                               "--shot", File("again.png").string()});
    ASSERT_EQ(Run(again).ExitStatus, 0);
    EXPECT_TRUE(FileText("dump.csv") == FileText("again.csv"));
    EXPECT_TRUE(FileText("field.png") == FileText("again.png"));
}

} // namespace
} // namespace orlith::test
