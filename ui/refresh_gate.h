// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Lets something through at most once per interval: during a run the field's
// paint and the Cycles text would otherwise come thousands of times a second,
// far more often than the screen can show them.

#include <QElapsedTimer>
#include <QScreen>
#include <algorithm>

namespace orlith
{

// The refresh interval of `screen` in milliseconds (60 Hz when unknown).
inline qint64 RefreshInterval(const QScreen* screen)
{
    const qreal refresh = screen != nullptr ? screen->refreshRate() : 0;
    return static_cast<qint64>(1000 / std::clamp<qreal>(refresh > 0 ? refresh : 60, 24, 240));
}

class TRefreshGate
{
  public:
    // Whether `intervalMs` have passed since the gate last let something
    // through (always the first time, and whenever `always`); the interval
    // starts again when it does.
    bool Pass(qint64 intervalMs, bool always = false)
    {
        if (!always && Last.isValid() && Last.elapsed() < intervalMs)
            return false;
        Last.start();
        return true;
    }

  private:
    QElapsedTimer Last;
};

} // namespace orlith
