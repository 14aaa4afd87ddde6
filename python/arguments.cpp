// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "python/arguments.h"

#include "sim/clock.h"
#include "sim/engine.h"
#include "sim/particles.h"
#include "sim/state.h"

#include <limits>

namespace py = pybind11;

namespace orlith::python
{
namespace
{

// Turns Python arguments into C++ values, or raises an exception whose message names the argument.
// The type is tested before any range, so a wrong type gives TypeError and a bad value of the
// right type ValueError. Seed, cycles and threads share WholeNumber, which builds on IsWholeNumber
// and IntOf. All of this works on Python objects, so the GIL must be held.
std::string TypeName(py::handle value)
{
    return py::str(py::type::handle_of(value).attr("__name__"));
}

// The repr keeps the quotes of a str, so a message can tell '7' from 7.
std::string Repr(py::handle value)
{
    return py::repr(value);
}

// An int, or anything with __index__ (NumPy's integers); never a bool.
bool IsWholeNumber(py::handle value)
{
    return PyIndex_Check(value.ptr()) && !PyBool_Check(value.ptr());
}

// A whole number as a Python int.
py::int_ IntOf(py::handle value)
{
    // PyNumber_Index returns a new reference, which the steal takes over without counting it
    // again. On failure it returns null with a Python error set, and error_already_set passes that
    // error on.
    auto number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!number)
        throw py::error_already_set();
    return number;
}

// `value` as a Python int from `low` to `high`; raises otherwise.
template <class T> T WholeNumber(const char* name, py::handle value, T low, T high)
{
    if (!IsWholeNumber(value))
        throw py::type_error(std::string(name) + " must be an int, not " + TypeName(value));
    const py::int_ number = IntOf(value);
    // Both sides are Python ints, which have no fixed width, so 2**64 as a seed fails here with
    // the range message and the cast below cannot overflow.
    if (number < py::int_(low) || number > py::int_(high))
        throw py::value_error(std::string(name) + ": " + Repr(value) +
                              " is not a whole number from " + std::to_string(low) + " to " +
                              std::to_string(high));
    return number.cast<T>();
}

} // namespace

std::string ParameterText(const char* name, py::handle value)
{
    if (py::isinstance<py::str>(value))
        return value.cast<std::string>();
    // A NumPy integer is written as the int it holds.
    if (IsWholeNumber(value))
        return py::str(IntOf(value));
    if (py::isinstance<py::float_>(value))
        return py::str(value);
    // A bool ends up here too, although Python counts it as an int, because IsWholeNumber turns it
    // away.
    throw py::type_error(std::string(name) + " must be a str, an int or a float, not " +
                         TypeName(value));
}

uint8_t ParticleArgument(py::handle value)
{
    constexpr const char* Accepted = "use positron, electron, meson, proton or 1 to 4";
    if (py::isinstance<py::str>(value))
    {
        if (const auto kind = ParticleKindOfText(value.cast<std::string>()))
            return *kind;
        throw py::value_error("particle: " + Repr(value) + " is no particle; " + Accepted);
    }
    if (IsWholeNumber(value))
    {
        const py::int_ number = IntOf(value);
        // Compared before the cast to uint8_t, so 300 gets the same message as 5.
        if (number >= py::int_(KindPositron) && number <= py::int_(KindProton))
            return number.cast<uint8_t>();
        throw py::value_error("particle: " + Repr(value) + " is no particle; " + Accepted);
    }
    throw py::type_error("particle must be a str or an int, not " + TypeName(value));
}

uint64_t SeedArgument(py::handle value)
{
    if (value.is_none())
        return ClockSeed();
    return WholeNumber<uint64_t>("seed", value, 0, std::numeric_limits<uint64_t>::max());
}

int64_t CyclesArgument(py::handle value)
{
    return WholeNumber<int64_t>("cycles", value, 0, std::numeric_limits<int64_t>::max());
}

int ThreadsArgument(py::handle value)
{
    // 0 is reserved for None: an explicit 0 is below the range that starts at 1 and raises
    // ValueError.
    if (value.is_none())
        return 0;
    return WholeNumber<int>("threads", value, 1, MaximumEngineThreads);
}

bool FlagArgument(const char* name, py::handle value)
{
    if (!PyBool_Check(value.ptr()))
        throw py::type_error(std::string(name) + " must be True or False, not " + TypeName(value));
    // True and False are single objects in Python, so comparing pointers is enough once the type
    // is known.
    return value.ptr() == Py_True;
}

py::object CallbackArgument(const char* name, py::object value)
{
    if (!value.is_none() && !PyCallable_Check(value.ptr()))
        throw py::type_error(std::string(name) + " must be callable or None, not " +
                             TypeName(value));
    return value;
}

std::filesystem::path PathArgument(const char* name, py::handle value)
{
    const py::module_ os = py::module_::import("os");
    // Checked ahead of fsencode, whose own TypeError would not name the argument.
    if (!py::isinstance<py::str>(value) && !py::isinstance<py::bytes>(value) &&
        !py::hasattr(value, "__fspath__"))
        throw py::type_error(std::string(name) + " must be a str, bytes or path-like object, not " +
                             TypeName(value));
    // The bytes the file system uses, whatever the text's encoding.
    return std::filesystem::path(os.attr("fsencode")(value).cast<std::string>());
}

} // namespace orlith::python
