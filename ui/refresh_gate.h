// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Lets something through at most once per interval: during a run the field's
// paint and the Cycles text would otherwise come thousands of times a second,
// far more often than the screen can show them.

#include <QElapsedTimer>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace orlith
{

// The refresh interval of `screen` (60 Hz when unknown), to the nanosecond:
// in whole milliseconds a 60 Hz screen's 16.7 ms came to 16, and the field
// was painted 62.5 times a second, more often than the screen showed it.
inline std::chrono::nanoseconds RefreshInterval(const QScreen* screen)
{
    const qreal refresh = screen != nullptr ? screen->refreshRate() : 0;
    const qreal hertz = std::clamp<qreal>(refresh > 0 ? refresh : 60, 24, 240);
    return std::chrono::nanoseconds(std::llround(1e9 / hertz));
}

class TRefreshGate
{
  public:
    // Whether `interval` has passed since the gate last let something
    // through (always the first time, and whenever `always`); the interval
    // starts again when it does.
    bool Pass(std::chrono::nanoseconds interval, bool always = false)
    {
        if (!always && Last.isValid() && Last.nsecsElapsed() < interval.count())
            return false;
        Last.start();
        return true;
    }

  private:
    QElapsedTimer Last;
};

} // namespace orlith
