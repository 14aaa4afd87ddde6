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
// This is the byte layout of a state file and its checks, without the
// packing of the field picture, which is zlib's format: the desktop programs
// pack it with zlib (saved/state_file.h), the web page with the browser's own
// deflate. The layout is described in README.md ("Saved state"). A file is
// checked in full before anything of it is used: its magic text, format
// version, byte order, sizes and CRC-32 first, then every count against the
// pools and every value against what a scene setup and the cycles can
// produce. A file that fails any check is refused with a message that says
// which, and nothing of it is handed out.

#include "render/raster.h"
#include "sim/scene.h"
#include "sim/state.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orlith
{

// The texts that the scene setup writes for the parameters in `state`, with
// `decimalSeparator` in the numbers: the texts that rebuild the same scene.
TParameterTexts ParameterTextsOf(const SimulationState& state, char decimalSeparator = '.');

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
    // The arithmetic (sim/arithmetic.h) of the cycles so far. Files of
    // format version 1 do not hold it: they are all of arithmetic 1. A run
    // continues in this program's arithmetic whatever it was.
    uint32_t Arithmetic = 0;
};

// A state file read and checked up to its field picture, which is still
// packed: Run.Field is empty, and nothing of Run is to be used before
// UnpackedRun has checked the whole.
struct TPackedRun
{
    TSavedRun Run;
    std::string_view PackedField; // a view into the file's bytes
};

// The format version that EncodeStateFile writes. ReadPackedRun reads it and
// every earlier one.
inline constexpr uint32_t StateFormatVersion = 2;

// Far above the largest state file (two pools of 50000 records and a 1000 x
// 1000 picture that did not compress), so that no file is read whole on the
// word of its own header.
inline constexpr std::uintmax_t MaximumStateFileSize = 64u << 20;
// Why a larger file is refused before it is read.
inline constexpr std::string_view TooLargeForAState = "too large to be a state file";

// The bytes of a field picture of `state`: red, green and blue of each pixel,
// rows from the top.
std::size_t FieldPictureBytes(const SimulationState& state);

// The content of a state file up to its field picture, for `state` (between
// two cycles, after a scene setup), the scene's parameter texts, the seed it
// started from and the cycles since the scene setup, of which
// state.CycleCount is the remainder modulo 2^31.
std::string EncodeStateContent(const SimulationState& state, const TParameterTexts& texts,
                               uint64_t seed, int64_t cycles);

// The whole file: its header and `content`, followed by the field picture
// `packedField`, packed in zlib's format.
std::string EncodeStateFile(std::string content, std::string_view packedField);

// The state in `bytes` up to its packed field picture, checked; nothing and a
// one-line reason in `error` when the bytes are no state file, truncated,
// damaged, or of another format version or byte order.
std::optional<TPackedRun> ReadPackedRun(std::string_view bytes, std::string& error);

// The run of `packed` with the field picture that its packed bytes unpacked
// to (`field`; nothing when they did not unpack, or not to a picture of the
// state's size), checked as a whole: nothing and a one-line reason in `error`
// when it holds a value that no run can produce.
std::optional<TSavedRun> UnpackedRun(TPackedRun&& packed, std::optional<TRaster> field,
                                     std::string& error);

// "saved in arithmetic 1; the run continues in arithmetic 2, ..." when `run`
// was saved in an arithmetic other than this program's, for the program
// that loads it to say; empty otherwise.
std::string ArithmeticChangeNote(const TSavedRun& run);

// Copies the saved scene, counters, random source and pools of `run` into
// `state`, which keeps its timing fields; Running becomes false.
void RestoreRunState(const TSavedRun& run, SimulationState& state);

} // namespace orlith
