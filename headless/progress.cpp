// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/progress.h"

#include "headless/number_text.h"

#include <algorithm>
#include <string>
#include <unistd.h>
#include <utility>

namespace orlith
{
namespace
{

// Keeps one terminal line rewritten in place. Both Update overloads read the steady clock and ask
// Due; only then does Show build the whole text, write it and note the time for the next check.
// Rate and time left are averages since construction, and Finish erases a line that is still
// showing.
constexpr std::chrono::milliseconds UpdateInterval{250};

// Carriage return and "erase to the end of the line".
constexpr const char* StartOfLine = "\r\x1b[K";

// h:mm:ss or m:ss. Estimates beyond some thirty thousand years all read the
// same; the bound keeps the conversion to an integer defined.
std::string Duration(double seconds)
{
    // Adding 0.5 before the cast rounds to the nearest second: 3725.6 becomes 3726, which reads
    // 1:02:06.
    const auto whole = static_cast<int64_t>(std::min(seconds, 1e12) + 0.5);
    const int64_t hours = whole / 3600;
    const int64_t minutes = whole / 60 % 60;
    const int64_t rest = whole % 60;
    const auto twoDigits = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    if (hours > 0)
        return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(rest);
    return std::to_string(minutes) + ":" + twoDigits(rest);
}

} // namespace

TProgressLine::TProgressLine(std::FILE* terminal, bool enabled, int64_t total, std::string unit,
                             int rateDecimals)
    : Terminal(terminal), Enabled(enabled), Total(total), Unit(std::move(unit)),
      RateDecimals(rateDecimals), Started(TClock::now())
{
}

bool TProgressLine::Due(TClock::time_point now) const
{
    // LastShown holds no real time until Shown is set, so the first call passes without looking at
    // it.
    return Enabled && (!Shown || now - LastShown >= UpdateInterval);
}

void TProgressLine::Update(int64_t cyclesDone, int64_t collisions)
{
    const TClock::time_point now = TClock::now();
    if (Due(now))
        Show(now, cyclesDone, std::to_string(collisions) + " collisions");
}

void TProgressLine::Update(int64_t done, const std::string& detail)
{
    const TClock::time_point now = TClock::now();
    if (Due(now))
        Show(now, done, detail);
}

void TProgressLine::Show(TClock::time_point now, int64_t done, const std::string& detail)
{
    const double seconds = std::chrono::duration<double>(now - Started).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;

    std::string line = StartOfLine;
    line += Unit + " " + std::to_string(done) + " of " + std::to_string(Total);
    line += "  " + FixedText(rate, RateDecimals) + " " + Unit + "s/s";
    if (!detail.empty())
        line += "  " + detail;
    // A rate of 0 would divide by zero, so the estimate is left out. With 200 of 1000 done after
    // 10 s the rate is 20, and 800 / 20 gives 0:40 left.
    if (rate > 0)
        line += "  " + Duration(static_cast<double>(Total - done) / rate) + " left";
    std::fputs(line.c_str(), Terminal);
    // The text ends without a newline, so a buffered stream could hold it back.
    std::fflush(Terminal);
    Shown = true;
    LastShown = now;
}

void TProgressLine::Finish()
{
    // A disabled line never sets Shown, so nothing is written for it here either.
    if (!Shown)
        return;
    std::fputs(StartOfLine, Terminal);
    std::fflush(Terminal);
    // A second Finish then does nothing, and a later Update draws at once.
    Shown = false;
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace orlith
