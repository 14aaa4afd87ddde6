// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A scene for the density map's counting tests.

#include "tests/support/scenes.h"

#include <memory>

namespace orlith::test
{

// 40000 granules: half of them in one cell (column 5, row 94 of a grid of
// 100), whose count wraps its 16 bits after four samples, the others spread
// over the world and a few outside it.
inline std::unique_ptr<SimulationState> SpreadDensityScene()
{
    auto state = BodiesOnly(KindProton);
    state->FreeCount = 40000;
    uint32_t random = 12345;
    for (int32_t i = 0; i < state->FreeCount; ++i)
    {
        random = random * 1664525u + 1013904223u;
        const double x = (random >> 8) % 10000 / 1000.0;
        const double y = (random >> 4) % 9973 / 997.0;
        const bool stacked = i % 2 == 0;
        const bool outside = i % 997 == 1;
        state->GranulePool[static_cast<std::size_t>(i)] = PointAt(stacked   ? 0.55
                                                                  : outside ? -x
                                                                            : x,
                                                                  stacked ? 0.55 : y, 0);
    }
    return state;
}

} // namespace orlith::test
