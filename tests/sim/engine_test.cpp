// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/angles.h"
#include "sim/bodies.h"
#include "sim/cr_math.h"
#include "sim/engine.h"
#include "sim/reference_cycle.h"
#include "sim/scene.h"
#include "tests/support/scenes.h"
#include "tests/support/state_hash.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace orlith
{
namespace
{

// A host that records what the engine asks of it. Pump handlers run from a
// script, one per pump; pumps beyond the script stop the run, so a faulty
// engine cannot loop for ever.
class RecordingHost final : public EngineHost
{
  public:
    enum class TCall
    {
        Redraw,
        Show,
        Pump,
        Beep,
    };
    // The defaulted comparison covers both members, so a test can compare a whole event list with
    // one EXPECT_EQ, order and shown counts included.
    struct TEvent
    {
        TCall Call;
        int32_t Count; // the shown count for Show, else 0
        bool operator==(const TEvent&) const = default;
    };

    // Holds a reference, not a copy: the state must outlive the host, and clearing Running through
    // it is how PumpEvents ends a run.
    explicit RecordingHost(SimulationState& state) : State(state) {}

    void RedrawField(TWorkTeam&) override { Events.push_back({TCall::Redraw, 0}); }
    void ShowCycleCount(int32_t count) override { Events.push_back({TCall::Show, count}); }
    void PumpEvents() override
    {
        Events.push_back({TCall::Pump, 0});
        const std::size_t pump = Pumps++;
        if (pump < Script.size() && Script[pump])
            Script[pump]();
        else if (pump >= Script.size())
            State.Running = false;
    }
    void Beep() override { Events.push_back({TCall::Beep, 0}); }
    double Now() override { return NextNow++; }

    // Handlers run by the first, second, ... pump; an empty one does nothing.
    std::vector<std::function<void()>> Script;
    std::vector<TEvent> Events;
    // Index of the next script entry. A test that gives the same host a new script must also set
    // this back to 0, or the new script would be entered partway or skipped.
    std::size_t Pumps = 0;
    double NextNow = 100;

  private:
    SimulationState& State;
};

using TCall = RecordingHost::TCall;

TEST(StartTest, WhileRunningChangesNothing)
{
    auto state = ProgramScene(KindPositron, 3, 1000, 100);
    state->Running = true;
    // Differs from the host's first clock value of 100, so a Start that read the clock before
    // refusing would show.
    state->StartTime = 5;
    const uint64_t before = RunHash(*state);
    RecordingHost host(*state);
    Start(*state, host);
    EXPECT_EQ(RunHash(*state), before);
    // Checked apart from the hash, which does not cover the start time:
    // StopThenStartContinuesTheRun expects equal hashes from runs started at 100 and at 101.
    EXPECT_EQ(state->StartTime, 5);
    EXPECT_TRUE(state->Running);
    EXPECT_TRUE(host.Events.empty());
}

TEST(StartTest, WithNoPointsBeepsOnceAndKeepsStartTime)
{
    auto state = BodiesOnly(KindPositron);
    // A value the host's clock does not give. Its survival shows that Start turns back before it
    // stores a new start time.
    state->StartTime = 3.5;
    RecordingHost host(*state);
    Start(*state, host);
    EXPECT_EQ(host.Events, (std::vector<RecordingHost::TEvent>{{TCall::Beep, 0}}));
    EXPECT_FALSE(state->Running);
    EXPECT_EQ(state->StartTime, 3.5);
    EXPECT_EQ(state->CycleCount, 0);
}

TEST(StartTest, RedrawsShowsAndPumpsEveryTenthCycleUntilStopped)
{
    auto state = ProgramScene(KindProton, 4, 1000, 100);
    RecordingHost host(*state);
    // Pumps come when the new count ends in 1, here at 1, 11 and 21. The two empty handlers let
    // the run go on and the third stops it at 21.
    host.Script = {{}, {}, [&] { state->Running = false; }};
    Start(*state, host);

    // Count 0 -> 1 shows and pumps without a redraw; the redraw comes in the
    // next cycle, by the count before its increment.
    const std::vector<RecordingHost::TEvent> expected = {
        {TCall::Show, 1}, {TCall::Pump, 0},   {TCall::Redraw, 0}, {TCall::Show, 11},
        {TCall::Pump, 0}, {TCall::Redraw, 0}, {TCall::Show, 21},  {TCall::Pump, 0},
    };
    EXPECT_EQ(host.Events, expected);
    // The cycle whose pump clears Running has already been counted, so the run ends on the count
    // last shown.
    EXPECT_EQ(state->CycleCount, 21);
    EXPECT_FALSE(state->Running);
    EXPECT_EQ(state->StartTime, 100);
}

TEST(StartTest, StopThenStartContinuesTheRun)
{
    for (uint8_t kind = KindPositron; kind <= KindProton; ++kind)
    {
        // The kind is widened to int because a uint8_t would be printed as a character in the
        // trace.
        SCOPED_TRACE(int{kind});
        // Stopped at count 11 and started again, up to count 21 ...
        auto resumed = ProgramScene(kind, 9, 2000, 300);
        RecordingHost host(*resumed);
        host.Script = {{}, [&] { resumed->Running = false; }};
        Start(*resumed, host);
        EXPECT_EQ(resumed->CycleCount, 11);
        // Kept to show that the second Start carries the collision count on instead of setting it
        // back to 0.
        const int64_t collisionsAtStop = resumed->CollisionCount;

        // With an empty script the first pump is already beyond the end and stops the run. From
        // count 11 that pump comes at 21, the same count at which the uninterrupted run is
        // stopped.
        host.Script = {};
        host.Pumps = 0;
        host.Events.clear();
        Start(*resumed, host);
        EXPECT_EQ(resumed->StartTime, 101);
        // The resumed run begins with count 11, which ends in 1, so its first cycle redraws. Start
        // itself adds no event before that.
        EXPECT_EQ(host.Events.front(), (RecordingHost::TEvent{TCall::Redraw, 0}));
        EXPECT_EQ(host.Events.back(), (RecordingHost::TEvent{TCall::Pump, 0}));
        EXPECT_EQ(resumed->CycleCount, 21);
        EXPECT_GE(resumed->CollisionCount, collisionsAtStop);

        // ... is the same as one run to count 21.
        auto straight = ProgramScene(kind, 9, 2000, 300);
        RecordingHost straightHost(*straight);
        straightHost.Script = {{}, {}, [&] { straight->Running = false; }};
        Start(*straight, straightHost);
        // Equality needs the stop to fall between whole cycles and the restart to leave points,
        // counts and random source as they were. An extra draw or a repeated pass on restarting
        // would make the two runs drift apart.
        EXPECT_EQ(RunHash(*resumed), RunHash(*straight));
        // Without a collision the two runs would agree on little more than straight-line motion,
        // and the comparison would prove less.
        EXPECT_GT(straight->CollisionCount, 0);
    }
}

TEST(StartTest, NestedStartIsRefusedWhileRunningAndRunsOnceStopped)
{
    auto state = ProgramScene(KindElectron, 5, 1000, 100);
    RecordingHost host(*state);
    // No cycle count in this run is -1, so the value shows if the first handler did not run or did
    // not get past its Start call.
    int32_t countAfterRefusedStart = -1;
    host.Script = {
        // Pump 1 (count 1): Start while running returns at once.
        [&]
        {
            Start(*state, host);
            countAfterRefusedStart = state->CycleCount;
        },
        // Pump 2 (count 11): a handler stops the run and starts a new one, as
        // Shot does; it runs until its own pump 3 (count 21) stops it.
        [&]
        {
            state->Running = false;
            Start(*state, host);
        },
        [&] { state->Running = false; },
        // Pump 4 would only come if the outer run went on after the nested
        // one ended.
        [&]
        {
            ADD_FAILURE() << "the outer run went on";
            state->Running = false;
        },
    };
    Start(*state, host);
    EXPECT_EQ(countAfterRefusedStart, 1);
    // Pumps 1 and 2 belong to the outer run and pump 3 to the nested one. The nested run leaves
    // Running false, and the outer loop finds that when its second pump returns.
    EXPECT_EQ(host.Pumps, 3u);
    EXPECT_EQ(state->CycleCount, 21);
    EXPECT_EQ(state->StartTime, 101); // renewed by the nested Start only
    EXPECT_FALSE(state->Running);
}

TEST(StartTest, SceneRebuiltDuringThePumpIsLeftUntouched)
{
    auto state = ProgramScene(KindMeson, 6, 1000, 200);
    RecordingHost host(*state);
    // Taken inside the handler, straight after the rebuild, so that anything the outer run writes
    // once the pump has returned makes the final hash differ.
    uint64_t rebuilt = 0;
    host.Script = {[&]
                   {
                       state->Running = false;
                       ChooseParticle(*state, KindPositron);
                       PlainParameterFields fields;
                       fields.SetText(TParameterField::Free, "1500");
                       SetUpScene(*state, fields);
                       rebuilt = RunHash(*state);
                   }};
    Start(*state, host);
    // The pump follows the increment to 1, and the rebuild then sets the count to 0. A count
    // touched again after the pump would no longer be 0.
    EXPECT_EQ(state->CycleCount, 0);
    EXPECT_EQ(state->FreeCount, 1500);
    EXPECT_EQ(RunHash(*state), rebuilt);
}

TEST(CycleCountTest, WrapsToZeroAfterTheLargestCount)
{
    // 2147483641 ends in 1: that cycle redraws; the count then runs to
    // 2147483647, wraps to 0 without being shown, and 1 is shown next.
    auto state = ProgramScene(KindPositron, 2, 1000, 0);
    // Six cycles bring the count to the largest int32_t and the seventh takes it to 0. The wrap
    // has to be explicit, since overflow of a signed integer is undefined in C++.
    state->CycleCount = std::numeric_limits<int32_t>::max() - 6;
    RecordingHost host(*state);
    const std::atomic<bool> noStop{false};
    ASSERT_EQ(RunCycles(*state, host, 7, noStop), 7);
    EXPECT_EQ(state->CycleCount, 0);
    EXPECT_EQ(host.Events, (std::vector<RecordingHost::TEvent>{{TCall::Redraw, 0}}));

    // The script is empty, so the pump at count 1 clears Running. The cycle is complete by then
    // and still counts in the result.
    ASSERT_EQ(RunCycles(*state, host, 1, noStop), 1);
    EXPECT_EQ(state->CycleCount, 1);
    const std::vector<RecordingHost::TEvent> expected = {
        {TCall::Redraw, 0}, {TCall::Show, 1}, {TCall::Pump, 0}};
    EXPECT_EQ(host.Events, expected);
}

// Three flux points and four granules heading left at the right face of the
// positron's lens: each move brings the point into the face zone, and each
// collision test captures it.
std::unique_ptr<SimulationState> PointsAtTheLens()
{
    auto state = BodiesOnly(KindPositron);
    // Three flux points and four granules give the passes different lengths, 3, 4, 3 and 4, so a
    // stop charged to the wrong pass shows up in the numbers.
    state->FluxCount = 3;
    state->FreeCount = 4;
    // Heading 3 pi/2 has sine -1, so one step of 0.002 takes x from 5.6025 to about 5.6005, just
    // outside the face at 5.6.
    for (std::size_t i = 0; i < 3; ++i)
        state->FluxPool[i] = PointAt(5.6025, 5.0, 3 * Pi / 2);
    for (std::size_t i = 0; i < 4; ++i)
        state->GranulePool[i] = PointAt(5.6025, 5.0, 3 * Pi / 2);
    state->CycleCount = 1; // a completed cycle would redraw
    // Set by hand because the test calls RunReferenceCycle directly, without Start or RunCycles
    // around it.
    state->Running = true;
    return state;
}

TEST(CycleTest, StopAtATestPointInsideAPassEndsTheCycleThere)
{
    struct Case
    {
        int StopAt; // 1-based test point: A 1-3, B 4-7, C 8-10, D 11-14
        int FluxMoved;
        int GranulesMoved;
        int FluxTested;
        int GranulesTested;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 0}, {3, 3, 0, 0, 0},  {4, 3, 1, 0, 0},  {7, 3, 4, 0, 0},
        {8, 3, 4, 0, 0}, {10, 3, 4, 2, 0}, {11, 3, 4, 3, 0}, {14, 3, 4, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.StopAt);
        auto state = PointsAtTheLens();
        RecordingHost host(*state);
        int tests = 0;
        const auto stopAtChosenPoint = [&] { return ++tests != c.StopAt; };
        EXPECT_EQ(RunReferenceCycle(*state, host, stopAtChosenPoint), TCycleEnd::Stopped);
        EXPECT_EQ(tests, c.StopAt);

        const auto check = [](const TGranule& point, bool moved, bool tested)
        {
            EXPECT_EQ(point.X, moved ? 5.6025 + 0.002 * CrSin(3 * Pi / 2) : 5.6025);
            EXPECT_EQ(point.Contact, tested ? ContactLens1 : ContactFree);
        };
        for (int i = 0; i < 3; ++i)
            check(state->FluxPool[static_cast<std::size_t>(i)], i < c.FluxMoved, i < c.FluxTested);
        for (int i = 0; i < 4; ++i)
            check(state->GranulePool[static_cast<std::size_t>(i)], i < c.GranulesMoved,
                  i < c.GranulesTested);
        EXPECT_EQ(state->CollisionCount, c.FluxTested + c.GranulesTested);
        EXPECT_EQ(state->CycleCount, 1);
        EXPECT_TRUE(host.Events.empty());
    }
}

TEST(CycleTest, StopAfterAGranuleMoveComesAfterItsWallReentry)
{
    auto state = BodiesOnly(KindPositron);
    state->FreeCount = 2;
    state->GranulePool[0] = PointAt(0.008, 5.0, 3 * Pi / 2); // moves to 0.006
    state->GranulePool[1] = PointAt(0.008, 5.0, 3 * Pi / 2);
    state->Running = true;
    NullEngineHost host;
    int tests = 0;
    // There are no flux points, so the first test point follows the first granule's move. The step
    // to 0.006 passes the threshold of 0.007, and the re-entry must already have happened when the
    // callback refuses.
    EXPECT_EQ(RunReferenceCycle(*state, host, [&] { return ++tests != 1; }), TCycleEnd::Stopped);
    EXPECT_DOUBLE_EQ(state->GranulePool[0].X, 9.99);
    // The second granule keeps its starting x exactly, as the stop came before its move.
    EXPECT_EQ(state->GranulePool[1].X, 0.008);
}

TEST(CycleTest, TestsRunningAfterEveryMoveAndBeforeEveryCollisionTest)
{
    for (uint8_t kind = KindPositron; kind <= KindProton; ++kind)
    {
        SCOPED_TRACE(int{kind});
        auto state = ProgramScene(kind, 8, 1200, 300);
        state->Running = true;
        NullEngineHost host;
        int tests = 0;
        // The callback counts its calls and lets every one pass, so the cycle runs to its end.
        EXPECT_EQ(RunReferenceCycle(*state, host, [&] { return ++tests > 0; }),
                  TCycleEnd::Completed);
        // Flux points take part in collision tests for the positron and the
        // electron only.
        const int fluxTests = kind <= KindElectron ? 300 : 0;
        // One call for each move and one for each collision test: 300 + 1200 + 300 + 1200 = 3000
        // for positron and electron, 2700 for meson and proton.
        EXPECT_EQ(tests, 300 + 1200 + fluxTests + 1200);
        EXPECT_EQ(state->CycleCount, 1);
    }
}

struct WallCase
{
    const char* What;
    double X;
    double Y;
    char Wall; // 'L', 'R', 'B', 'T' or '-' for none
};

TEST(WallTest, ReentersAtTheOppositeWallByStrictOrderedTests)
{
    const double low = 0.01 / 2 + 0.002;
    const double high = 10 - 0.01 / 2 - 0.002;
    const WallCase cases[] = {
        {"past the left threshold", 0.006, 5.0, 'L'},
        {"just inside the left threshold", std::nextafter(low, 0.0), 5.0, 'L'},
        {"exactly at the left threshold", low, 5.0, '-'},
        {"past the right threshold", 9.9935, 5.0, 'R'},
        {"exactly at the right threshold", high, 5.0, '-'},
        {"past the bottom threshold", 5.0, 0.006, 'B'},
        {"exactly at the bottom threshold", 5.0, low, '-'},
        {"past the top threshold", 5.0, 9.9935, 'T'},
        {"exactly at the top threshold", 5.0, high, '-'},
        {"lower-left corner: the left wall", 0.006, 0.006, 'L'},
        {"upper-left corner: the left wall", 0.006, 9.995, 'L'},
        {"lower-right corner: the right wall", 9.995, 0.006, 'R'},
        {"in the open", 5.0, 5.0, '-'},
    };
    for (const WallCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        auto state = BodiesOnly(KindPositron);
        // The velocity is no field of the rules' point: the re-entry cannot
        // change it.
        TRulePoint granule = RulePointOf(PointAt(c.X, c.Y, 4.0, ContactLens1));
        TRandom expectedRandom = state->Random;
        double drawn = 0;
        if (c.Wall != '-')
        {
            // The one draw the re-entry makes, taken from a copy of the source.
            auto copy = BodiesOnly(KindPositron);
            copy->Random = state->Random;
            drawn = RandomCoordinate(*copy);
            expectedRandom = copy->Random;
        }
        ReenterAtOppositeWall(*state, granule);

        const double expectedX = c.Wall == 'L'   ? 9.99
                                 : c.Wall == 'R' ? 0.01
                                 : c.Wall == '-' ? c.X
                                                 : drawn;
        const double expectedY = c.Wall == 'B'   ? 9.99
                                 : c.Wall == 'T' ? 0.01
                                 : c.Wall == '-' ? c.Y
                                                 : drawn;
        EXPECT_DOUBLE_EQ(granule.X, expectedX);
        EXPECT_DOUBLE_EQ(granule.Y, expectedY);
        EXPECT_EQ(state->Random.State, expectedRandom.State);
        EXPECT_EQ(granule.Heading, 4.0);
        EXPECT_EQ(granule.Contact, ContactLens1);
    }
}

TEST(WallTest, GranuleMovedPastTheLeftWallReentersInTheSameCycle)
{
    auto state = BodiesOnly(KindPositron);
    state->FreeCount = 1;
    state->GranulePool[0] = PointAt(0.008, 5.0, 3 * Pi / 2); // moves to 0.006
    NullEngineHost host;
    const std::atomic<bool> noStop{false};
    ASSERT_EQ(RunCycles(*state, host, 1, noStop), 1);
    EXPECT_DOUBLE_EQ(state->GranulePool[0].X, 9.99);
    // The new y is drawn at random, so the test can state just its range, which runs between the
    // two re-entry positions.
    EXPECT_GE(state->GranulePool[0].Y, 0.01);
    EXPECT_LE(state->GranulePool[0].Y, 9.99);
}

TEST(WallTest, FluxPointsHaveNoWalls)
{
    auto state = BodiesOnly(KindElectron);
    state->FluxCount = 1;
    state->FluxPool[0] = PointAt(9.999, 5.0, Pi / 2);
    NullEngineHost host;
    const std::atomic<bool> noStop{false};
    // Two cycles, so that the second move starts from 10.001, already outside the field. A granule
    // would have been sent back at 9.993.
    ASSERT_EQ(RunCycles(*state, host, 2, noStop), 2);
    // 9.999 plus two steps of 0.002. The tolerance takes up the rounding of the two additions.
    EXPECT_NEAR(state->FluxPool[0].X, 10.003, 1e-12);
}

// For each kind a position just outside the right face of its first body,
// with a heading into that face: after one move the point is captured there.
struct FluxCase
{
    uint8_t Kind;
    double X;
    double Heading;
    bool FluxCollides;
};

TEST(DispatchTest, FluxPointsCollideOnlyForPositronAndElectron)
{
    // One step of 0.002 brings each point within 0.0005 to 0.0015 of its face without crossing it:
    // the positron's goes from 5.6025 to 5.6005, the electron's from 4.7465 to 4.7485.
    const FluxCase cases[] = {
        {KindPositron, 5.6025, 3 * Pi / 2, true}, // lens 1 right face at 5.6
        {KindElectron, 4.7465, Pi / 2, true},     // left concave face at 4.75
        {KindMeson, 3.8025, 3 * Pi / 2, false},   // lens 1 right face at 3.8
        {KindProton, 2.5525, 3 * Pi / 2, false},  // lens 1 right face at 2.55
    };
    for (const FluxCase& c : cases)
    {
        SCOPED_TRACE(int{c.Kind});
        auto state = BodiesOnly(c.Kind);
        state->FluxCount = 1;
        state->FreeCount = 1;
        state->FluxPool[0] = PointAt(c.X, 5.0, c.Heading);
        state->GranulePool[0] = PointAt(c.X, 5.0, c.Heading);
        NullEngineHost host;
        const std::atomic<bool> noStop{false};
        ASSERT_EQ(RunCycles(*state, host, 1, noStop), 1);

        // The granule at the same place always collides: the place is a
        // real contact.
        EXPECT_NE(state->GranulePool[0].Contact, ContactFree);
        EXPECT_NE(state->GranulePool[0].Heading, c.Heading);
        const TGranule& flux = state->FluxPool[0];
        EXPECT_EQ(flux.Contact != ContactFree, c.FluxCollides);
        EXPECT_EQ(flux.Heading != c.Heading, c.FluxCollides);
        // The granule accounts for one collision and the flux point, where it takes part, for the
        // second.
        EXPECT_EQ(state->CollisionCount, c.FluxCollides ? 2 : 1);
        EXPECT_NE(flux.X, c.X); // moved all the same
    }
}

struct DispatchCase
{
    const char* What;
    uint8_t Kind;
    int32_t Contact;
    // The position at which the rules are applied. No move comes first, so it already lies in the
    // zone of interest.
    double X;
    double Heading;
    int32_t ExpectedContact;
    int64_t ExpectedCount;
    bool Turned;
};

TEST(DispatchTest, ChoosesContactOrReleaseByTheContactBeforeTheCycle)
{
    const DispatchCase cases[] = {
        {"proton: free point reaches lens 2 after lens 1 and the body", KindProton, ContactFree,
         8.651, 3 * Pi / 2, ContactLens2, 1, true},
        {"proton: released from lens 1 in the body's zone, not captured", KindProton, ContactLens1,
         4.7495, Pi / 2, ContactFree, 0, false},
        {"proton: held by the body, other releases leave it", KindProton, ContactCave, 4.7495,
         Pi / 2, ContactCave, 0, false},
        {"meson: free point reaches the body after lens 1", KindMeson, ContactFree, 5.9995, Pi / 2,
         ContactCave, 1, true},
        {"meson: released from the body near lens 1, not captured", KindMeson, ContactCave, 3.801,
         3 * Pi / 2, ContactFree, 0, false},
        {"electron: free point at the left face", KindElectron, ContactFree, 4.7495, Pi / 2,
         ContactCave, 1, true},
        {"positron: held in the face zone", KindPositron, ContactLens1, 5.601, 3 * Pi / 2,
         ContactLens1, 0, false},
    };
    for (const DispatchCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        auto state = BodiesOnly(c.Kind);
        TRulePoint point = RulePointOf(PointAt(c.X, 5.0, c.Heading, c.Contact));
        ApplyCollisionRules(*state, point);
        EXPECT_EQ(point.Contact, c.ExpectedContact);
        EXPECT_EQ(state->CollisionCount, c.ExpectedCount);
        EXPECT_EQ(point.Heading != c.Heading, c.Turned);
    }
}

TEST(RunCyclesTest, StopsBetweenCyclesWhenAskedOrStopped)
{
    auto state = ProgramScene(KindPositron, 11, 1000, 100);
    RecordingHost host(*state);
    std::atomic<bool> stop{false};
    host.Script = {[&] { stop = true; }};
    // The first pump comes at count 1 and sets the request. That cycle still completes and is
    // counted, and the request is heeded before the next one.
    EXPECT_EQ(RunCycles(*state, host, 50, stop), 1);
    EXPECT_EQ(state->CycleCount, 1);
    EXPECT_FALSE(state->Running);

    // Without a request it runs the cycles asked for, and a handler that
    // clears Running ends it after that cycle.
    stop = false;
    // Going from count 1 to 26 pumps at 11 and 21. Three empty handlers cover both, so no pump
    // falls beyond the script and ends the run early.
    host.Script = {{}, {}, {}};
    host.Pumps = 0;
    EXPECT_EQ(RunCycles(*state, host, 25, stop), 25);
    EXPECT_EQ(state->CycleCount, 26);
    // Running is cleared after a full run too. Otherwise the next call would be refused, as
    // RefusedWhileRunning shows.
    EXPECT_FALSE(state->Running);
    host.Script = {[&] { state->Running = false; }};
    host.Pumps = 0;
    // The first pump after 26 comes at 31, so five cycles are done when the handler clears
    // Running.
    EXPECT_EQ(RunCycles(*state, host, 50, stop), 5); // 27 .. 31
    EXPECT_EQ(state->CycleCount, 31);
}

TEST(RunCyclesTest, RefusedWhileRunning)
{
    auto state = ProgramScene(KindPositron, 12, 1000, 100);
    state->Running = true;
    NullEngineHost host;
    const std::atomic<bool> noStop{false};
    EXPECT_EQ(RunCycles(*state, host, 5, noStop), 0);
    EXPECT_EQ(state->CycleCount, 0);
    // A refused call must not clear the flag, because it belongs to the run already in progress.
    EXPECT_TRUE(state->Running);
}

// A run in chunks of one TEngineRun goes on exactly as one call does: the
// velocities of the points that the last cycle of a chunk turned are
// refreshed at the next chunk, not lost.
TEST(EngineRunTest, ChunksOfOneRunGiveWhatOneCallGives)
{
    NullEngineHost host;
    const std::atomic<bool> noStop{false};
    for (uint8_t kind : {KindPositron, KindProton})
        for (int threads : {1, 2})
        {
            SCOPED_TRACE(testing::Message() << "kind " << int{kind} << ", threads " << threads);
            auto whole = ProgramScene(kind, 31, 20000, 500);
            ASSERT_EQ(RunCycles(*whole, host, 300, noStop, TEngineOptions{threads}), 300);

            auto chunked = ProgramScene(kind, 31, 20000, 500);
            TEngineRun run(TEngineOptions{threads});
            int64_t done = 0;
            for (int64_t chunk : {1, 7, 10, 2, 80, 200})
                done += RunCycles(*chunked, host, chunk, noStop, run);
            ASSERT_EQ(done, 300);
            EXPECT_EQ(RunHash(*chunked), RunHash(*whole));
        }
}

// Given another state, a TEngineRun computes that state's velocities afresh
// from its headings, as a new run would, instead of trusting what it knew of
// the first state.
TEST(EngineRunTest, AnotherStateStartsAfresh)
{
    NullEngineHost host;
    const std::atomic<bool> noStop{false};
    auto first = ProgramScene(KindPositron, 32, 5000, 500);
    TEngineRun run;
    ASSERT_EQ(RunCycles(*first, host, 20, noStop, run), 20);

    // Stored velocities that do not match the headings show whether they are
    // recomputed.
    const auto withStaleVelocities = []
    {
        auto state = ProgramScene(KindPositron, 33, 5000, 500);
        state->GranulePool.VX.fill(0);
        state->GranulePool.VY.fill(0);
        return state;
    };
    auto second = withStaleVelocities();
    ASSERT_EQ(RunCycles(*second, host, 20, noStop, run), 20);
    auto fresh = withStaleVelocities();
    ASSERT_EQ(RunCycles(*fresh, host, 20, noStop), 20);
    EXPECT_EQ(RunHash(*second), RunHash(*fresh));
}

TEST(ReproducibilityTest, SameSeedAndParametersGiveTheSameStateAfter500Cycles)
{
    for (uint8_t kind = KindPositron; kind <= KindProton; ++kind)
    {
        SCOPED_TRACE(int{kind});
        // Builds scene and host afresh for each call, so nothing but the seed and the kind can
        // carry over between runs.
        const auto run = [kind](uint64_t seed)
        {
            auto state = ProgramScene(kind, seed, 3000, 500);
            NullEngineHost host;
            const std::atomic<bool> noStop{false};
            // EXPECT and not ASSERT, because a failing ASSERT returns without a value and cannot
            // stand in a lambda that returns the hash.
            EXPECT_EQ(RunCycles(*state, host, 500, noStop), 500);
            EXPECT_GT(state->CollisionCount, 0);
            return RunHash(*state);
        };
        const uint64_t first = run(2024);
        EXPECT_EQ(run(2024), first);
        // A different seed must change the hash. Otherwise the equality above could come from a
        // hash that does not respond to the state.
        EXPECT_NE(run(2025), first);
    }
}

} // namespace
} // namespace orlith
