// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The Python module orlith: the simulation engine of orlith-sim, driven from
// Python, with the points and the field picture as read-only NumPy arrays
// over the engine's own memory.

#include "cli/parameter_corrections.h"
#include "cli/picture_format.h"
#include "python/arguments.h"
#include "python/module_simulation.h"
#ifdef ORLITH_TRAJECTORY
#include "python/trajectory.h"
#endif
#include "python/views.h"
#include "render/picture_files.h"
#include "sim/arithmetic.h"
#include "sim/particles.h"
#include "sim/scene.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <string>

namespace py = pybind11;

namespace orlith::python
{
namespace
{

// A simulation as Python holds it. Every method is entered with the GIL held;
// `Busy` is set while a method works on the state without the GIL, and any
// other method that would touch the state then refuses.
struct TPythonSimulation
{
    std::unique_ptr<TModuleSimulation> Core;
    bool Busy = false;
    // Set by stop() while a run is in progress; the run looks at it every
    // poll interval.
    bool StopAsked = false;
};

// Marks the simulation busy for its lifetime. Create and destroy it with the
// GIL held.
class TBusyScope
{
  public:
    TBusyScope(TPythonSimulation& simulation, const char* what) : Simulation(simulation)
    {
        RefuseWhileBusy(simulation, what);
        Simulation.Busy = true;
    }
    ~TBusyScope() { Simulation.Busy = false; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

    static void RefuseWhileBusy(const TPythonSimulation& simulation, const char* what)
    {
        if (simulation.Busy)
            throw std::runtime_error(std::string(what) +
                                     ": this simulation is running in another thread");
    }

  private:
    TPythonSimulation& Simulation;
};

// The points of one pool, as Simulation.free and Simulation.flux give them.
struct TPoolView
{
    py::object Owner; // the Simulation
    bool Flux;

    TPythonSimulation& Simulation() const { return Owner.cast<TPythonSimulation&>(); }
    const TGranulePool& Pool() const
    {
        const SimulationState& state = Simulation().Core->State();
        return Flux ? state.FluxPool : state.GranulePool;
    }
    int32_t Count() const
    {
        const SimulationState& state = Simulation().Core->State();
        return Flux ? state.FluxCount : state.FreeCount;
    }
    const char* Name() const { return Flux ? "flux" : "free"; }
};

// The category of the warnings about replaced parameter texts,
// orlith.CorrectionWarning; made with the module and kept as long as the
// interpreter runs.
PyObject* CorrectionWarning = nullptr;

// Warns, once for each text that the scene setup replaced, with the reason
// the window's tooltip gives: "free: \"25k\" is not a whole number; 20000 is
// used". Raises what the warning filters make of a warning (an error under
// "error").
void WarnOfCorrections(const TParameterTexts& typed, const ParameterFields& corrected)
{
    TCorrectionNotes notes;
    for (const TParameterCorrection& correction : ParameterCorrections(notes, typed, corrected))
    {
        const std::string message =
            std::string(ParameterFieldName(correction.Field)) + ": " + correction.Note;
        // Level 1 is the caller's own line, the one that made the Simulation.
        if (PyErr_WarnEx(CorrectionWarning, message.c_str(), 1) != 0)
            throw py::error_already_set();
    }
}

std::unique_ptr<TPythonSimulation> NewSimulation(py::handle particle, py::handle free,
                                                 py::handle flux, py::handle diameter,
                                                 py::handle step, py::handle seed,
                                                 py::handle picture)
{
    const TRunParameters parameters(ParticleArgument(particle),
                                    {ParameterText("free", free), ParameterText("flux", flux),
                                     ParameterText("diameter", diameter),
                                     ParameterText("step", step)});
    const uint64_t seedValue = SeedArgument(seed);
    const TFieldDrawing drawing =
        FlagArgument("picture", picture) ? TFieldDrawing::Drawn : TFieldDrawing::Skipped;

    auto simulation = std::make_unique<TPythonSimulation>();
    {
        py::gil_scoped_release released;
        simulation->Core = std::make_unique<TModuleSimulation>(parameters, seedValue, drawing);
    }
    WarnOfCorrections(parameters, simulation->Core->Texts());
    return simulation;
}

int64_t Run(TPythonSimulation& simulation, py::handle cycles, py::handle threads)
{
    const int64_t asked = CyclesArgument(cycles);
    const TEngineOptions engine{ThreadsArgument(threads)};
    TBusyScope busy(simulation, "run");

    // Python runs signal handlers only on its main thread and only when asked
    // to: look for them while the engine works, and stop the engine between
    // two cycles when one raised (Ctrl-C raises KeyboardInterrupt).
    bool signalled = false;
    int64_t done = 0;
    simulation.StopAsked = false;
    {
        py::gil_scoped_release released;
        done = simulation.Core->Run(asked, engine,
                                    [&simulation, &signalled]
                                    {
                                        py::gil_scoped_acquire acquired;
                                        signalled = PyErr_CheckSignals() != 0;
                                        return !signalled && !simulation.StopAsked;
                                    });
    }
    if (signalled)
        throw py::error_already_set();
    return done;
}

// A simulation made with picture=False has no field picture: the methods
// that give or keep it refuse, rather than give a picture of the scene setup.
void RefuseWithoutPicture(const TPythonSimulation& simulation, const char* what)
{
    if (!simulation.Core->DrawsField())
        throw std::runtime_error(std::string(what) +
                                 ": this simulation draws no picture (made with picture=False)");
}

void Stop(TPythonSimulation& simulation)
{
    if (simulation.Busy)
        simulation.StopAsked = true;
}

py::array Picture(py::object self)
{
    auto& simulation = self.cast<TPythonSimulation&>();
    TBusyScope::RefuseWhileBusy(simulation, "picture");
    RefuseWithoutPicture(simulation, "picture");
    simulation.Core->Redraw();
    return RasterView(simulation.Core->Field(), self);
}

void SavePicture(TPythonSimulation& simulation, py::handle path)
{
    const std::filesystem::path file = PathArgument("path", path);
    const std::optional<TPictureFormat> format = PictureFormatOf(file);
    if (!format)
        throw py::value_error("path: " + std::string(py::repr(path)) + " must end in .bmp or .png");
    TBusyScope busy(simulation, "save_picture");
    RefuseWithoutPicture(simulation, "save_picture");
    TSaveResult saved;
    {
        py::gil_scoped_release released;
        simulation.Core->Redraw();
        const TRaster& field = simulation.Core->Field();
        saved = *format == TPictureFormat::Png ? SavePng(field, file) : SaveBitmap(field, file);
    }
    if (!saved.Saved)
    {
        PyErr_SetString(PyExc_OSError, (file.string() + ": " + saved.Error).c_str());
        throw py::error_already_set();
    }
}

void SaveState(TPythonSimulation& simulation, py::handle path)
{
    const std::filesystem::path file = PathArgument("path", path);
    TBusyScope busy(simulation, "save_state");
    RefuseWithoutPicture(simulation, "save_state");
    std::string error;
    bool saved = false;
    {
        py::gil_scoped_release released;
        saved = simulation.Core->SaveState(file, error);
    }
    if (!saved)
    {
        PyErr_SetString(PyExc_OSError, error.c_str());
        throw py::error_already_set();
    }
}

std::unique_ptr<TPythonSimulation> LoadState(py::handle path)
{
    const std::filesystem::path file = PathArgument("path", path);
    std::string error;
    std::optional<TSavedRun> saved;
    int readError = 0;
    {
        py::gil_scoped_release released;
        saved = ReadRunStateFile(file, error);
        readError = errno;
    }
    // A file that cannot be read is the OSError that Python's own open()
    // gives (FileNotFoundError, IsADirectoryError, PermissionError); one that
    // is no state file, or a damaged one, is a ValueError.
    if (!saved && readError != 0)
    {
        errno = readError;
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, file.c_str());
        throw py::error_already_set();
    }
    if (!saved)
        throw py::value_error(error);
    if (const std::string note = ArithmeticChangeNote(*saved); !note.empty())
        if (PyErr_WarnEx(PyExc_UserWarning, (file.string() + ": " + note).c_str(), 1) != 0)
            throw py::error_already_set();
    auto simulation = std::make_unique<TPythonSimulation>();
    py::gil_scoped_release released;
    simulation->Core = std::make_unique<TModuleSimulation>(std::move(*saved));
    return simulation;
}

std::string Repr(const TPythonSimulation& simulation)
{
    const TModuleSimulation& core = *simulation.Core;
    const SimulationState& state = core.State();
    return "<orlith.Simulation particle=" + std::string(ParticleName(state.ParticleKind)) +
           " free=" + std::to_string(state.FreeCount) + " flux=" + std::to_string(state.FluxCount) +
           " diameter=" + core.Texts().Text(TParameterField::Diameter) +
           " step=" + core.Texts().Text(TParameterField::Step) +
           " seed=" + std::to_string(core.Seed()) +
           " cycle_count=" + std::to_string(core.Cycles()) +
           " collisions=" + std::to_string(state.CollisionCount) + ">";
}

const SimulationState& StateOf(const TPythonSimulation& simulation)
{
    return simulation.Core->State();
}

constexpr const char* ModuleDoc =
    R"(The Orlith simulation engine, as orlith-sim runs it, with its state as NumPy arrays.

    >>> import orlith
    >>> sim = orlith.Simulation(particle="proton", seed=42)
    >>> sim.run(1000)
    1000
    >>> sim.free.heading      # read-only view of the headings of the free granules
    >>> sim.picture()         # the field picture, (1000, 1000, 3) uint8

The same particle, parameter texts and seed give exactly the results of
orlith-sim --particle P --free F --flux X --diameter D --step S --seed N.)";

constexpr const char* SimulationDoc =
    R"(One simulation: the scene that orlith-sim builds for the same arguments.

particle: "positron", "electron", "meson" or "proton", or 1 to 4.
free, flux, diameter, step: the texts of the four fields (str, or an int or
    float written as Python writes it), read and corrected as the desktop
    program corrects its fields; the values used are the properties free_count,
    flux_count, diameter and step (and diameter_text, step_text). Each text
    that is replaced gives an orlith.CorrectionWarning with the reason:
    free: "25k" is not a whole number; 20000 is used.
seed: 0 to 2**64 - 1, or None for one from the clock; the property seed tells
    which.
picture: True (the default) keeps the field picture in step with the points,
    redrawn every tenth cycle as the window redraws it. False leaves the
    redraws out, about half of a run's time; the points and counts are
    exactly the same, but picture(), save_picture() and save_state() (a saved
    state holds the picture) then raise RuntimeError, saying
    <method>: this simulation draws no picture (made with picture=False).

Raises ValueError for a value out of range and TypeError for an argument of
the wrong type.)";

constexpr const char* RunDoc =
    R"(Runs up to `cycles` cycles and returns the number done.

The cycles continue from the state left by the previous call, exactly as one
run of orlith-sim --cycles with the total would. Other Python threads run
meanwhile (the GIL is released). Ctrl-C, or any signal handler that raises,
stops the run between two cycles and raises its exception; the state then
holds the cycles completed (cycle_count counts them).

stop() from another thread ends the run the same way, without an exception.

threads: the threads that move the points, 1 to 64 as orlith-sim --threads
takes them; None lets the engine choose. Results are the same for any number.)";

constexpr const char* PictureDoc =
    R"(The field picture as a read-only (1000, 1000, 3) uint8 array: red, green,
blue, row 0 at the top.

It redraws the field first, as orlith-sim does before it writes --shot, so the
picture after run(n) is the one orlith-sim --cycles n writes. The array is a
live view of the field: later runs redraw it every tenth cycle. Copy it
(numpy.array(p)) to keep it. Raises RuntimeError for a simulation made with
picture=False.)";

constexpr const char* PoolDoc =
    R"(The points in use of one pool (len() of them), as read-only NumPy arrays
over the engine's memory: x, y, heading (float64) and contact (int32: 0 free,
1 lens 1, 2 biconcave body, 3 lens 2). The arrays are live: a run changes
them. Each array keeps its simulation alive.)";

} // namespace
} // namespace orlith::python

PYBIND11_MODULE(orlith, m)
{
    using namespace orlith;
    using namespace orlith::python;

    m.doc() = ModuleDoc;

    CorrectionWarning = PyErr_NewExceptionWithDoc(
        "orlith.CorrectionWarning",
        "A parameter text of Simulation() was replaced, as the desktop program replaces a "
        "field's text that is no number or out of range; the message says which and why.",
        PyExc_UserWarning, nullptr);
    if (CorrectionWarning == nullptr)
        throw py::error_already_set();
    m.add_object("CorrectionWarning", py::handle(CorrectionWarning));
#ifdef ORLITH_TRAJECTORY
    AddTrajectoryReader(m);
#endif

    py::class_<TPoolView>(m, "Pool", PoolDoc)
        .def_property_readonly("name", &TPoolView::Name, "\"free\" or \"flux\".")
        .def("__len__", &TPoolView::Count)
        .def_property_readonly(
            "x",
            [](const TPoolView& pool)
            { return PoolFieldView(pool.Pool().X, pool.Count(), pool.Owner); },
            "Positions along X, in world units (0 to 10 inside the world).")
        .def_property_readonly(
            "y",
            [](const TPoolView& pool)
            { return PoolFieldView(pool.Pool().Y, pool.Count(), pool.Owner); },
            "Positions along Y, in world units (0 to 10 inside the world, upwards).")
        .def_property_readonly(
            "heading",
            [](const TPoolView& pool)
            { return PoolFieldView(pool.Pool().Heading, pool.Count(), pool.Owner); },
            "Directions of motion, radians clockwise from +Y: 0 up, pi/2 right.")
        .def_property_readonly(
            "contact",
            [](const TPoolView& pool)
            { return PoolFieldView(pool.Pool().Contact, pool.Count(), pool.Owner); },
            "Contact codes: 0 free, 1 lens 1, 2 biconcave body, 3 lens 2.")
        .def("__repr__",
             [](const TPoolView& pool)
             {
                 return "<orlith.Pool " + std::string(pool.Name()) + " of " +
                        std::to_string(pool.Count()) + " points>";
             });

    const TParameterTexts defaults = DefaultParameterTexts();
    py::class_<TPythonSimulation>(m, "Simulation", SimulationDoc)
        .def(py::init(&NewSimulation), py::arg("particle") = "proton",
             py::arg("free") = defaults.Free, py::arg("flux") = defaults.Flux,
             py::arg("diameter") = defaults.Diameter, py::arg("step") = defaults.Step,
             py::arg("seed") = py::none(), py::arg("picture") = true)
        .def("run", &Run, py::arg("cycles"), py::arg("threads") = py::none(), RunDoc)
        .def("stop", &Stop,
             "Asks a run in progress in another thread to end before its next cycle (within "
             "about 20 ms); that run then returns the cycles it did. Does nothing when no run is "
             "in progress.")
        .def("picture", &Picture, PictureDoc)
        .def("save_state", &SaveState, py::arg("path"),
             "Saves the whole state as it stands (pools, counters, random source, parameters, "
             "field picture) in orlith-sim's state file format, through a temporary file that "
             "replaces `path` only once complete. Simulation.load_state, or orlith-sim "
             "--load-state, continues it exactly. Raises OSError when the file cannot be "
             "written, and RuntimeError for a simulation made with picture=False, which has no "
             "picture to keep.")
        .def_static("load_state", &LoadState, py::arg("path"),
                    "A simulation that continues the run saved in `path` (by save_state or "
                    "orlith-sim --save-state): the same cycles from there give the same state, "
                    "byte for byte, as the run that went on without the save. Raises OSError "
                    "when the file cannot be read and ValueError when it is no state file, "
                    "damaged, or of another format version.")
        .def("save_picture", &SavePicture, py::arg("path"),
             "Redraws the field and saves it: a 24-bit BMP for a name ending in .bmp, a PNG for "
             ".png; the bytes orlith-sim --shot writes, through a temporary file that replaces "
             "`path` only once complete. Raises OSError when the file cannot be written (the "
             "earlier file is then as it was), is write-protected, or is a FIFO that nobody "
             "reads; RuntimeError for a simulation made with picture=False.")
        .def_property_readonly(
            "free",
            [](py::object self) {
                return TPoolView{self, false};
            },
            "The free granules in use (a Pool).")
        .def_property_readonly(
            "flux",
            [](py::object self) {
                return TPoolView{self, true};
            },
            "The flux points in use (a Pool).")
        .def_property_readonly(
            "cycle_count", [](const TPythonSimulation& s) { return s.Core->Cycles(); },
            "Cycles done since the scene was built (also those before a saved state).")
        .def_property_readonly(
            "collisions", [](const TPythonSimulation& s) { return StateOf(s).CollisionCount; },
            "Collisions counted since the scene was built.")
        .def_property_readonly(
            "arithmetic", [](const TPythonSimulation&) { return ArithmeticVersion; },
            "The arithmetic the cycles follow, as orlith-sim --json reports it: runs of "
            "another arithmetic give other results from the same seed.")
        .def_property_readonly(
            "particle",
            [](const TPythonSimulation& s)
            { return std::string(ParticleName(StateOf(s).ParticleKind)); },
            "\"positron\", \"electron\", \"meson\" or \"proton\".")
        .def_property_readonly(
            "particle_kind", [](const TPythonSimulation& s) { return StateOf(s).ParticleKind; },
            "The particle's number: 1 positron, 2 electron, 3 meson, 4 proton.")
        .def_property_readonly(
            "free_count", [](const TPythonSimulation& s) { return StateOf(s).FreeCount; },
            "Number of free granules in use.")
        .def_property_readonly(
            "flux_count", [](const TPythonSimulation& s) { return StateOf(s).FluxCount; },
            "Number of flux points in use.")
        .def_property_readonly(
            "total_count", [](const TPythonSimulation& s) { return StateOf(s).TotalCount; },
            "free_count + flux_count.")
        .def_property_readonly(
            "diameter", [](const TPythonSimulation& s) { return StateOf(s).Diameter; },
            "Granule diameter used, in world units.")
        .def_property_readonly(
            "step", [](const TPythonSimulation& s) { return StateOf(s).Step; },
            "Step per cycle used, in world units.")
        .def_property_readonly(
            "diameter_text",
            [](const TPythonSimulation& s)
            { return s.Core->Texts().Text(TParameterField::Diameter); },
            "The Diameter field's text after correction.")
        .def_property_readonly(
            "step_text",
            [](const TPythonSimulation& s) { return s.Core->Texts().Text(TParameterField::Step); },
            "The Step field's text after correction.")
        .def_property_readonly(
            "seed", [](const TPythonSimulation& s) { return s.Core->Seed(); },
            "The seed of the random source.")
        .def("__repr__", &Repr);
}
