// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "python/views.h"

namespace py = pybind11;

namespace orlith::python
{
namespace
{

// NumPy makes an array over foreign memory writeable; writes through it
// would bypass the engine, so they are refused.
py::array ReadOnly(py::array array)
{
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

} // namespace

template <class T>
py::array PoolFieldView(const TGranulePool::Field<T>& field, int32_t count, py::handle owner)
{
    const auto length = static_cast<py::ssize_t>(count);
    return ReadOnly(
        py::array_t<T>({length}, {static_cast<py::ssize_t>(sizeof(T))}, field.data(), owner));
}

template py::array PoolFieldView<double>(const TGranulePool::Field<double>&, int32_t, py::handle);
template py::array PoolFieldView<int32_t>(const TGranulePool::Field<int32_t>&, int32_t, py::handle);

py::array RasterView(const TRaster& raster, py::handle owner)
{
    const py::ssize_t height = raster.Height();
    const py::ssize_t width = raster.Width();
    const py::ssize_t stride = raster.Stride();
    return ReadOnly(py::array_t<uint8_t>(
        {height, width, py::ssize_t{TRaster::BytesPerPixel}},
        {stride, py::ssize_t{TRaster::BytesPerPixel}, py::ssize_t{1}}, raster.Data(), owner));
}

} // namespace orlith::python
