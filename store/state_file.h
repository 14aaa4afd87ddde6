// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The saved state of a run: everything that later results depend on, so that
// a run continues after a restart exactly as if it had never stopped. That is
// the scene (particle kind, parameters and their texts, body geometry), the
// counters, the random source, the records in use of both pools, and the field
// picture, which carries the erase history of every earlier redraw. The seed
// the run started from is kept for its reports.
//
// A state is saved between two cycles, never during one. The engine keeps
// nothing of its own from one run to the next, so this is all it needs.
//
// The layout of the file is described in README.md ("Saved state"). A file is
// checked in full before anything of it is used: its magic text, format
// version, byte order, sizes and CRC-32 first, then every count against the
// pools and every value against what a scene setup and the cycles can
// produce. A file that fails any check is refused with a message that says
// which, and nothing of it is handed out.
//
// No window toolkit: the window, the headless tools and other front ends
// share this code.

#include "render/raster.h"
#include "sim/scene.h"
#include "sim/state.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orlith
{

// The texts that the scene setup writes for the parameters in `state`, with
// '.' as the decimal separator: the texts that rebuild the same scene.
TParameterTexts ParameterTextsOf(const SimulationState& state);

// A state read back from a file, checked.
struct TSavedRun
{
    // World constants set, the choice flags matching ParticleKind, Running
    // false; StartTime and ElapsedSeconds zero. About 9 MB.
    std::unique_ptr<SimulationState> State;
    TRaster Field; // FieldWidth x FieldHeight
    TParameterTexts Texts;
    uint64_t Seed = 0; // the seed the run's random source started from
    // The cycles since the scene setup, counted on where CycleCount wraps to
    // 0 after 2^31 - 1. Files of format version 1 do not hold it: there it is
    // CycleCount.
    int64_t Cycles = 0;
};

// The format version that EncodeRunState writes. DecodeRunState reads it and
// every earlier one.
inline constexpr uint32_t StateFormatVersion = 2;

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

// Copies the saved scene, counters, random source and pools of `run` into
// `state`, which keeps its timing fields; Running becomes false.
void RestoreRunState(const TSavedRun& run, SimulationState& state);

} // namespace orlith
