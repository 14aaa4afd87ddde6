// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The state files of the field menu's "Save state..." and "Load state...",
// in the format of the headless tool's --save-state, each failure told in a
// message box over `parent`.

#include "render/raster.h"
#include "saved/state_file.h"
#include "sim/state.h"

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace orlith
{

// Saves the scene, counters, random source, pools and `field` of `state`,
// whose random source started from `seed`, with the texts that rebuild the
// scene. False when the file could not be written.
bool SaveStateFile(QWidget* parent, const QString& path, const SimulationState& state,
                   const TRaster& field, uint64_t seed);
// The run saved in `path`; nothing when it cannot be read or is refused.
std::optional<TSavedRun> LoadStateFile(QWidget* parent, const QString& path);
// Tells that `run`, loaded from `path`, was saved under an earlier arithmetic
// and goes on under today's; nothing for a run of today's.
void ShowArithmeticChange(QWidget* parent, const QString& path, const TSavedRun& run);

} // namespace orlith
