// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The progress line on standard error while a run goes on: cycles done,
// cycles per second, collisions and the time left (or for an ensemble, runs), rewritten in place a
// few times a second and erased when the run ends. Only for a person watching a terminal; scripts
// get nothing of it.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace orlith
{

class TProgressLine
{
  public:
    // `enabled` false makes every call do nothing. `total` is the number of
    // `unit`s (cycles of a run, runs of an ensemble) asked for; the rate is
    // shown with `rateDecimals` decimals.
    TProgressLine(std::FILE* terminal, bool enabled, int64_t total, std::string unit = "cycle",
                  int rateDecimals = 1);

    // Shows the state of a run, unless the line was rewritten less than a
    // quarter of a second ago.
    void Update(int64_t cyclesDone, int64_t collisions);
    // The same with `detail` after the rate ("3 failed").
    void Update(int64_t done, const std::string& detail);

    // Erases the line.
    void Finish();

  private:
    using TClock = std::chrono::steady_clock;

    bool Due(TClock::time_point now) const;
    void Show(TClock::time_point now, int64_t done, const std::string& detail);

    std::FILE* Terminal;
    bool Enabled;
    bool Shown = false;
    int64_t Total;
    std::string Unit;
    int RateDecimals;
    TClock::time_point Started;
    TClock::time_point LastShown;
};

// True when standard error is a terminal.
bool StandardErrorIsTerminal();

} // namespace orlith
