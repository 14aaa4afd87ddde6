// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// orlith.read_trajectory: a trajectory file of orlith-sim --trajectory as
// NumPy arrays.

#include <pybind11/pybind11.h>

namespace orlith::python
{

// Adds read_trajectory to the module.
void AddTrajectoryReader(pybind11::module_& module);

} // namespace orlith::python
