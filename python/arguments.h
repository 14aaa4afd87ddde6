// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The arguments of the Python module, checked and converted with messages
// that name the argument and say what it accepts: an argument of the wrong
// type raises TypeError, one of the right type with a value out of range
// ValueError.

#include <cstdint>
#include <filesystem>
#include <pybind11/pybind11.h>
#include <string>

namespace orlith::python
{

// A parameter text: a str as it is, an int or a float as Python writes it
// (str(), so 0.01 is "0.01"); a NumPy integer as the int it holds. The scene setup then reads and
// normalises it as the window reads its fields.
std::string ParameterText(const char* name, pybind11::handle value);

// The particle: "positron", "electron", "meson" or "proton", or its number
// 1 to 4 as an int or a text.
uint8_t ParticleArgument(pybind11::handle value);

// The seed: a whole number from 0 to 2^64 - 1, or None for one from the clock.
uint64_t SeedArgument(pybind11::handle value);

// A number of cycles: a whole number from 0 to 2^63 - 1.
int64_t CyclesArgument(pybind11::handle value);

// The engine's threads: None lets the engine choose (0), or 1 to
// MaximumEngineThreads, as orlith-sim --threads takes them.
int ThreadsArgument(pybind11::handle value);

// A yes or no: True or False only, so that a mistyped value (a str, a
// number) is not taken for one. `name` names the argument.
bool FlagArgument(const char* name, pybind11::handle value);

// A callback: a callable or None, given back as it is.
pybind11::object CallbackArgument(const char* name, pybind11::object value);

// A file path: a str, bytes or path-like object, as the file system names it.
std::filesystem::path PathArgument(const char* name, pybind11::handle value);

} // namespace orlith::python
