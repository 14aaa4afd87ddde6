#pragma once

// The progress line on standard error while a run goes on: cycles done,
// cycles per second, collisions and the time left, rewritten in place a few
// times a second and erased when the run ends. Only for a person watching a
// terminal; scripts get nothing of it.

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace orlith
{

class TProgressLine
{
  public:
    // `enabled` false makes every call do nothing. `cycles` is the number of
    // cycles the run asks for.
    TProgressLine(std::FILE* terminal, bool enabled, int64_t cycles);

    // Shows the state of the run, unless the line was rewritten less than a
    // quarter of a second ago.
    void Update(int64_t cyclesDone, int64_t collisions);

    // Erases the line.
    void Finish();

  private:
    using TClock = std::chrono::steady_clock;

    std::FILE* Terminal;
    bool Enabled;
    bool Shown = false;
    int64_t Cycles;
    TClock::time_point Started;
    TClock::time_point LastShown;
};

// True when standard error is a terminal.
bool StandardErrorIsTerminal();

} // namespace orlith
