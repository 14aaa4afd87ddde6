// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The settings file: the four parameter texts and the chosen particle, kept
// between runs in DataFolder + "orlith.txt" as five lines of 8-bit text in the
// system's encoding, each ended by CR LF:
//
//   1  Free      text of the free-granule field
//   2  Diameter  text of the diameter field
//   3  Step      text of the step field
//   4  Flux      text of the flux field
//   5  "1" positron, "2" electron, "3" meson or "4" proton
//
// The texts are stored as the fields show them, never parsed or trimmed; the
// scene setup that follows a load corrects whatever it cannot use.

#include "store/text_encoding.h"

#include <streambuf>
#include <string>

namespace orlith
{

// What the settings file holds, as the window's fields hold it, and the
// particle as its line holds it. Texts are UTF-8.
struct TSettings
{
    std::string Free;     // Edit7
    std::string Diameter; // Edit5
    std::string Step;     // Edit6
    std::string Flux;     // Edit9
    // '1' positron, '2' electron, '3' meson or '4' proton.
    char Particle = '1';

    friend bool operator==(const TSettings&, const TSettings&) = default;
};

// Reads the settings file of `dataFolder` (DataFolder, ending in a separator)
// over `settings`, which should hold the built-in defaults and the current
// choice. Lines 1 to 4 replace Free, Diameter, Step and Flux in that order, as
// far as the file goes. If there is a line 5, the particle is set from it:
// "1", "2", "3" or "4" compared as whole texts (so "3 " is no match) choose
// positron, electron, meson or proton, anything else positron; the result is
// then true and the window shows the choice marks again. The result is false
// when the file ends before line 5; the particle is then untouched.
//
// A line ends at LF or CR LF, or at the end of the file; a CR not followed by
// LF is dropped from the line; a byte 0x1A ends the file; lines may be of any
// length and lines after the fifth are ignored. A byte-order mark is not
// recognised and stays part of line 1. A missing file, one that cannot be
// opened or read, and an empty `dataFolder` change nothing. Bytes are decoded
// from `encoding`, the one the file was written in.
bool LoadSettings(const std::string& dataFolder, TSettings& settings,
                  const TTextEncoding& encoding = TTextEncoding::OfLocale());

// What LoadSettings does with the file's contents, read from `bytes`.
bool ReadSettings(std::streambuf& bytes, TSettings& settings,
                  const TTextEncoding& encoding = TTextEncoding::OfLocale());

// Writes `settings` to the settings file of `dataFolder`: the four texts
// converted to `encoding` (a character it cannot hold becomes "?") and the
// digit of the chosen particle, each followed by CR LF, no byte-order mark.
// A particle that is none of '1' to '4' is written as "1".
//
// The file is replaced as a whole (see ReplaceFileContents), so a failed save
// leaves the previous file intact; only when the data folder takes no new
// file is an existing settings file rewritten in place (WriteFileInPlace). A
// settings file that the user may not write is left alone, and one that is a
// symbolic link is written where the link leads. The result tells whether the
// file was written; the program passes a failure over without a message, and
// nothing is written for an empty `dataFolder`.
bool SaveSettings(const std::string& dataFolder, const TSettings& settings,
                  const TTextEncoding& encoding = TTextEncoding::OfLocale());

// The bytes that SaveSettings writes.
std::string SettingsFileContents(const TSettings& settings,
                                 const TTextEncoding& encoding = TTextEncoding::OfLocale());

} // namespace orlith
