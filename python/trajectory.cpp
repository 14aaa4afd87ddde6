// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "python/trajectory.h"

#include "python/arguments.h"
#include "saved/trajectory_file.h"
#include "sim/particles.h"

#include <pybind11/numpy.h>
#include <utility>

namespace py = pybind11;

namespace orlith::python
{
namespace
{

// Serves a trajectory file to Python as a dict of run parameters and NumPy arrays. The path is
// converted first, the file is then read without the interpreter lock, and the result is turned
// into Python objects once the lock is back. Sample vectors are moved all the way into the arrays,
// so their values are not copied on that path.
constexpr const char* ReadTrajectoryDoc =
    R"(Reads a trajectory that orlith-sim --trajectory wrote (HDF5, laid out as
H5MD). Returns a dict with "parameters" (particle, free, flux, diameter,
step, diameter_text, step_text, seed, every, arithmetic) and, for each pool
that has points, "free" and "flux": dicts of NumPy arrays "step" (int64, the
cycles since the scene setup of each sample), "position" (float64,
samples x points x 2: x, y), "heading" (float64, samples x points) and
"contact" (int32, samples x points). Raises OSError when the file cannot be
read or is not such a trajectory.)";

// A vector's values as a NumPy array of `shape`, which owns them.
template <class T> py::array ArrayOf(std::vector<T>&& values, std::vector<py::ssize_t> shape)
{
    // The vector moves to the heap because the array points into its buffer, which must outlive
    // this call.
    auto* owned = new std::vector<T>(std::move(values));
    py::capsule owner(owned, [](void* held) { delete static_cast<std::vector<T>*>(held); });
    // Given a base object, pybind11 wraps the memory instead of copying it; the capsule frees the
    // vector when the last reference to it goes.
    return py::array_t<T>(std::move(shape), owned->data(), owner);
}

py::dict PoolDict(TTrajectoryPool&& pool)
{
    // Taken before Steps is moved from below. With 3 samples of 5 points, "position" has shape 3 x
    // 5 x 2, 30 values.
    const auto samples = static_cast<py::ssize_t>(pool.Steps.size());
    const py::ssize_t points = pool.Points;
    py::dict result;
    result["step"] = ArrayOf(std::move(pool.Steps), {samples});
    result["position"] = ArrayOf(std::move(pool.Positions), {samples, points, 2});
    result["heading"] = ArrayOf(std::move(pool.Headings), {samples, points});
    result["contact"] = ArrayOf(std::move(pool.Contacts), {samples, points});
    return result;
}

py::dict ReadTrajectoryFile(py::handle pathArgument)
{
    const std::filesystem::path path = PathArgument("path", pathArgument);
    std::string error;
    std::optional<TTrajectory> trajectory;
    {
        // Other Python threads can run during the read. Nothing in this block may touch Python
        // objects; the lock returns at its closing brace.
        py::gil_scoped_release released;
        trajectory = ReadTrajectory(path, error);
    }
    if (!trajectory)
    {
        // error_already_set picks up the pending Python error, so it must be set before the throw.
        PyErr_SetString(PyExc_OSError, error.c_str());
        throw py::error_already_set();
    }
    const TTrajectoryRun& run = trajectory->Run;
    const TParticle* particle = FindParticle(run.ParticleKind);
    py::dict parameters;
    parameters["particle"] = std::string(particle != nullptr ? particle->Name : "");
    parameters["free"] = run.Free;
    parameters["flux"] = run.Flux;
    parameters["diameter"] = run.Diameter;
    parameters["step"] = run.Step;
    parameters["diameter_text"] = run.DiameterText;
    parameters["step_text"] = run.StepText;
    parameters["seed"] = run.Seed;
    parameters["every"] = run.Every;
    parameters["arithmetic"] = run.Arithmetic;
    py::dict result;
    result["parameters"] = parameters;
    // A pool without a value leaves its key out of the dict, rather than mapping it to None.
    if (trajectory->Free)
        result["free"] = PoolDict(std::move(*trajectory->Free));
    if (trajectory->Flux)
        result["flux"] = PoolDict(std::move(*trajectory->Flux));
    return result;
}

} // namespace

void AddTrajectoryReader(py::module_& module)
{
    module.def("read_trajectory", &ReadTrajectoryFile, py::arg("path"), ReadTrajectoryDoc);
}

} // namespace orlith::python
