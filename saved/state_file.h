// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// State files of the desktop programs: the layout of saved/state_layout.h
// with the field picture packed by zlib, read from and written to files.
//
// No window toolkit: the window, the headless tools and other front ends
// share this code.

#include "render/raster.h"
#include "saved/state_layout.h"
#include "sim/scene.h"
#include "sim/state.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orlith
{

// The bytes of a state file for `state` (between two cycles, after a scene
// setup) with its field picture `field`, the scene's parameter texts, the
// seed it started from and the cycles since the scene setup, of which
// state.CycleCount is the remainder modulo 2^31.
std::string EncodeRunState(const SimulationState& state, const TRaster& field,
                           const TParameterTexts& texts, uint64_t seed, int64_t cycles);

// The state in `bytes`, checked; nothing and a one-line reason in `error` when
// the bytes are no state file, truncated, damaged, of another format version
// or byte order, or hold a value that no run can produce.
std::optional<TSavedRun> DecodeRunState(std::string_view bytes, std::string& error);

// Reads and decodes the file at `path`. On failure `error` is
// "<path>: <reason>", and errno holds the system's error number when the file
// could not be read, 0 when its content was refused.
std::optional<TSavedRun> ReadRunStateFile(const std::filesystem::path& path, std::string& error);

// Writes the state to `path` through a temporary file in the same folder that
// is renamed over it once complete, so that an earlier state file stays whole
// until the new one is. On failure `error` is "<path>: <system's error text>"
// and the file at `path` is as it was.
bool WriteRunStateFile(const std::filesystem::path& path, const SimulationState& state,
                       const TRaster& field, const TParameterTexts& texts, uint64_t seed,
                       int64_t cycles, std::string& error);
// The same for a program that counts its cycles only in CycleCount (the
// window).
bool WriteRunStateFile(const std::filesystem::path& path, const SimulationState& state,
                       const TRaster& field, const TParameterTexts& texts, uint64_t seed,
                       std::string& error);

} // namespace orlith
