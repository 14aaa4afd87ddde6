// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Read-only NumPy arrays over the simulation's own memory, without copies.
// Each array keeps `owner` (the Python object that owns the memory) alive
// through its base, so an array stays valid as long as it exists.

#include "render/raster.h"
#include "sim/state.h"

#include <cstdint>
#include <pybind11/numpy.h>

namespace orlith::python
{

// The first `count` entries of one field of a pool.
template <class T>
pybind11::array PoolFieldView(const TGranulePool::Field<T>& field, int32_t count,
                              pybind11::handle owner);

// The raster as (height, width, 3) bytes: red, green, blue, rows from the top.
pybind11::array RasterView(const TRaster& raster, pybind11::handle owner);

} // namespace orlith::python
