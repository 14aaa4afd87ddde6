// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The Python module orlith: the simulation engine of orlith-sim, driven from
// Python, with the points and the field picture as read-only NumPy arrays
// over the engine's own memory.

#include "headless/parameter_corrections.h"
#include "headless/picture_format.h"
#include "python/arguments.h"
#include "python/module_simulation.h"
#ifdef ORLITH_TRAJECTORY
#include "python/trajectory.h"
#endif
#include "python/views.h"
#include "render/picture_files.h"
#include "saved/state_file.h"
#include "sim/arithmetic.h"
#include "sim/particles.h"
#include "sim/scene.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <string>
#include <utility>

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
    // Shared with the arrays over its memory, which stay valid after close().
    // Empty once closed.
    std::shared_ptr<TModuleSimulation> Core;
    bool Busy = false;
    // Set by stop() while a run is in progress; the run looks at it every
    // poll interval.
    bool StopAsked = false;

    // The engine, for the method or property `what`; a closed simulation
    // refuses as a closed file does.
    TModuleSimulation& Open(const char* what) const
    {
        if (!Core)
            throw py::value_error(std::string(what) + ": this simulation is closed");
        return *Core;
    }
};

// The object that an array over the engine's memory keeps alive: a share of
// the engine, so that the array outlives close() and the Simulation itself.
py::object EngineKeeper(const std::shared_ptr<TModuleSimulation>& core)
{
    return py::capsule(new std::shared_ptr<TModuleSimulation>(core), [](void* share)
                       { delete static_cast<std::shared_ptr<TModuleSimulation>*>(share); });
}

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
    const SimulationState& State() const { return Simulation().Open(Name()).State(); }
    const TGranulePool& Pool() const { return Flux ? State().FluxPool : State().GranulePool; }
    int32_t Count() const { return Flux ? State().FluxCount : State().FreeCount; }
    const char* Name() const { return Flux ? "flux" : "free"; }

    // One field of the pool as a read-only array over the engine's memory.
    template <class T> py::array Field(const TGranulePool::Field<T>& field) const
    {
        return PoolFieldView(field, Count(), EngineKeeper(Simulation().Core));
    }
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
    for (const TParameterCorrection& correction : ParameterCorrections(typed, corrected))
    {
        const std::string message =
            std::string(ParameterFieldName(correction.Field)) + ": " + correction.Note;
        // Level 1 is Simulation.__init__ of the package's Python half, level
        // 2 the caller's own line, the one that made the Simulation.
        if (PyErr_WarnEx(CorrectionWarning, message.c_str(), 2) != 0)
            throw py::error_already_set();
    }
}

std::unique_ptr<TPythonSimulation> NewSimulation(py::object particle, py::object free,
                                                 py::object flux, py::object diameter,
                                                 py::object step, py::object seed,
                                                 py::object picture)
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
        simulation->Core = std::make_shared<TModuleSimulation>(parameters, seedValue, drawing);
    }
    WarnOfCorrections(parameters, simulation->Core->Texts());
    return simulation;
}

// The progress callback of run: called with (cycles done, collisions) at most
// once every interval, and once more at the end of a run it did not stop.
class TProgressReport
{
  public:
    static constexpr std::chrono::milliseconds Interval{250};

    explicit TProgressReport(py::object callback)
        : Callback(CallbackArgument("progress", std::move(callback)))
    {
    }

    // With the GIL held. False once the callback has asked to stop: it
    // returned a false value other than None. Its exceptions propagate.
    bool Report(const TRunProgress& progress, bool final)
    {
        if (Callback.is_none() || Stopped)
            return !Stopped;
        const auto now = std::chrono::steady_clock::now();
        if (!final && now - LastCall < Interval)
            return true;
        LastCall = now;
        const py::object answer = Callback(progress.Cycles, progress.Collisions);
        if (!answer.is_none())
        {
            const int truth = PyObject_IsTrue(answer.ptr());
            if (truth < 0)
                throw py::error_already_set();
            Stopped = truth == 0;
        }
        return !Stopped;
    }
    bool StoppedByCallback() const { return Stopped; }

  private:
    py::object Callback;
    std::chrono::steady_clock::time_point LastCall = std::chrono::steady_clock::now();
    bool Stopped = false;
};

int64_t Run(TPythonSimulation& simulation, py::object cycles, py::object threads,
            py::object progress)
{
    simulation.Open("run");
    const std::shared_ptr<TModuleSimulation> core = simulation.Core;
    const int64_t asked = CyclesArgument(cycles);
    const TEngineOptions engine{ThreadsArgument(threads)};
    TProgressReport report(std::move(progress));
    TBusyScope busy(simulation, "run");

    // Python runs signal handlers only on its main thread and only when asked
    // to: look for them while the engine works, and stop the engine between
    // two cycles when one raised (Ctrl-C raises KeyboardInterrupt).
    bool signalled = false;
    int64_t done = 0;
    simulation.StopAsked = false;
    {
        py::gil_scoped_release released;
        done =
            core->Run(asked, engine,
                      [&simulation, &signalled, &report](const TRunProgress& sofar)
                      {
                          py::gil_scoped_acquire acquired;
                          signalled = PyErr_CheckSignals() != 0;
                          return !signalled && report.Report(sofar, false) && !simulation.StopAsked;
                      });
    }
    if (signalled)
        throw py::error_already_set();
    if (!report.StoppedByCallback())
        report.Report({done, core->State().CollisionCount}, true);
    return done;
}

// A simulation made with picture=False has no field picture: the methods
// that give or keep it refuse, rather than give a picture of the scene setup.
void RefuseWithoutPicture(const TPythonSimulation& simulation, const char* what)
{
    if (!simulation.Open(what).DrawsField())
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
    return RasterView(simulation.Core->Field(), EngineKeeper(simulation.Core));
}

// The field picture as PNG bytes, for notebooks (IPython's _repr_png_): None
// when there is no picture to show, so that the notebook falls back to the
// text.
py::object PngOfPicture(TPythonSimulation& simulation)
{
    if (!simulation.Core || !simulation.Core->DrawsField())
        return py::none();
    TBusyScope busy(simulation, "_repr_png_");
    std::vector<uint8_t> png;
    {
        py::gil_scoped_release released;
        simulation.Core->Redraw();
        png = EncodePng(simulation.Core->Field());
    }
    return py::bytes(reinterpret_cast<const char*>(png.data()), png.size());
}

void SavePicture(TPythonSimulation& simulation, py::handle path)
{
    const std::filesystem::path file = PathArgument("path", path);
    const std::optional<TPictureFormat> format = PictureFormatOf(file);
    if (!format)
        throw py::value_error("path: " + std::string(py::repr(path)) + " must end in .bmp or .png");
    RefuseWithoutPicture(simulation, "save_picture");
    TBusyScope busy(simulation, "save_picture");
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
    RefuseWithoutPicture(simulation, "save_state");
    TBusyScope busy(simulation, "save_state");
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
        // Level 2: the caller of the Python half's Simulation.load_state.
        if (PyErr_WarnEx(PyExc_UserWarning, (file.string() + ": " + note).c_str(), 2) != 0)
            throw py::error_already_set();
    auto simulation = std::make_unique<TPythonSimulation>();
    py::gil_scoped_release released;
    simulation->Core = std::make_shared<TModuleSimulation>(std::move(*saved));
    return simulation;
}

// What copy, deepcopy and pickle keep of a simulation: the bytes of its saved
// state and whether it draws its picture. A simulation made with
// picture=False keeps its points and counts exactly; the field picture in the
// bytes is then the unused one of its scene setup, never shown.
py::tuple GetState(TPythonSimulation& simulation)
{
    const TModuleSimulation& core = simulation.Open("__getstate__");
    TBusyScope busy(simulation, "__getstate__");
    std::string bytes;
    {
        py::gil_scoped_release released;
        bytes = core.EncodeState();
    }
    return py::make_tuple(py::bytes(bytes), core.DrawsField());
}

std::unique_ptr<TPythonSimulation> SetState(const py::tuple& kept)
{
    if (kept.size() != 2 || !py::isinstance<py::bytes>(kept[0]) || !PyBool_Check(kept[1].ptr()))
        throw py::type_error("__setstate__ takes (bytes, bool), as __getstate__ gives it");
    const std::string bytes = kept[0].cast<std::string>();
    const TFieldDrawing drawing =
        kept[1].cast<bool>() ? TFieldDrawing::Drawn : TFieldDrawing::Skipped;
    std::string error;
    std::optional<TSavedRun> saved = DecodeRunState(bytes, error);
    if (!saved)
        throw py::value_error("__setstate__: " + error);
    auto simulation = std::make_unique<TPythonSimulation>();
    py::gil_scoped_release released;
    simulation->Core = std::make_shared<TModuleSimulation>(std::move(*saved), drawing);
    return simulation;
}

// Lets the engine's memory go. Arrays taken earlier keep their share of it
// and stay valid; the simulation itself then refuses everything.
void Close(TPythonSimulation& simulation)
{
    TBusyScope::RefuseWhileBusy(simulation, "close");
    simulation.Core.reset();
}

std::string Repr(const TPythonSimulation& simulation)
{
    if (!simulation.Core)
        return "<orlith.Simulation closed>";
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

// The engine of an open simulation, for the property `what`.
const TModuleSimulation& CoreOf(const TPythonSimulation& simulation, const char* what)
{
    return simulation.Open(what);
}

const SimulationState& StateOf(const TPythonSimulation& simulation, const char* what)
{
    return simulation.Open(what).State();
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

particle: "positron" (as orlith-sim), "electron", "meson" or "proton", or 1 to 4.
free, flux, diameter, step: the texts of the four fields (str, or an int,
    NumPy integer or float written as Python writes it), read and corrected
    as the desktop program corrects its fields; the values used are the
    properties free_count, flux_count, diameter and step (and diameter_text,
    step_text). Each text that is replaced gives an orlith.CorrectionWarning
    with the reason: free: "25k" is not a whole number; 20000 is used.
seed: 0 to 2**64 - 1, or None for one from the clock; the property seed tells
    which.
picture: True (the default) keeps the field picture in step with the points,
    redrawn every tenth cycle as the window redraws it. False leaves the
    redraws out, about half of a run's time; the points and counts are
    exactly the same, but picture(), save_picture() and save_state() (a saved
    state holds the picture) then raise RuntimeError, saying
    <method>: this simulation draws no picture (made with picture=False).

copy.copy, copy.deepcopy and pickle give an independent simulation that goes
on exactly as this one would (through the saved-state format); one made with
picture=False stays so. In a `with` block the simulation is closed at its
end (see close()).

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
takes them; None lets the engine choose. Results are the same for any number.

progress: None, or a callable progress(cycles_done, collisions) called at most
four times a second while the run goes on (with the cycles of this run so far
and the collisions counted since the scene was built, as of the last tenth
cycle) and once at its end with the final numbers. Returning False (any
false value but None) stops the run before its next cycle, and it is then
not called again; an exception it raises stops the run the same way and
propagates.)";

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
them. Each array keeps the engine's memory alive, also after close().)";

constexpr const char* CloseDoc =
    R"(Lets the engine's memory (about 12 MB) go. Arrays taken earlier stay valid;
every later use of the simulation raises ValueError ("run: this simulation is
closed"). Closing twice does nothing; closing while a run goes on in another
thread raises RuntimeError. A `with` block closes the simulation at its end.)";

// The defaults of Simulation(): those of orlith-sim.
py::dict DefaultArguments()
{
    const TParameterTexts texts = DefaultParameterTexts();
    py::dict defaults;
    defaults["particle"] = ParticleName(KindPositron);
    defaults["free"] = texts.Free;
    defaults["flux"] = texts.Flux;
    defaults["diameter"] = texts.Diameter;
    defaults["step"] = texts.Step;
    defaults["seed"] = py::none();
    defaults["picture"] = true;
    return defaults;
}

} // namespace
} // namespace orlith::python

// The compiled half of the package orlith; orlith/__init__.py gives its
// functions their Python signatures and is what users import.
PYBIND11_MODULE(_orlith, m)
{
    using namespace orlith;
    using namespace orlith::python;

    // The signatures come from the package's Python half; pybind11's own
    // would show every argument as `object`.
    py::options options;
    options.disable_function_signatures();

    m.doc() = ModuleDoc;
    m.attr("__version__") = ORLITH_VERSION;
    m.attr("_DEFAULT_ARGUMENTS") = DefaultArguments();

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
            "x", [](const TPoolView& pool) { return pool.Field(pool.Pool().X); },
            "Positions along X, in world units (0 to 10 inside the world).")
        .def_property_readonly(
            "y", [](const TPoolView& pool) { return pool.Field(pool.Pool().Y); },
            "Positions along Y, in world units (0 to 10 inside the world, upwards).")
        .def_property_readonly(
            "heading", [](const TPoolView& pool) { return pool.Field(pool.Pool().Heading); },
            "Directions of motion, radians clockwise from +Y: 0 up, pi/2 right.")
        .def_property_readonly(
            "contact", [](const TPoolView& pool) { return pool.Field(pool.Pool().Contact); },
            "Contact codes: 0 free, 1 lens 1, 2 biconcave body, 3 lens 2.")
        .def("__repr__",
             [](const TPoolView& pool)
             {
                 return "<orlith.Pool " + std::string(pool.Name()) + " of " +
                        std::to_string(pool.Count()) + " points>";
             });

    py::class_<TPythonSimulation>(m, "Simulation", SimulationDoc)
        .def(py::init(&NewSimulation), py::arg("particle"), py::arg("free"), py::arg("flux"),
             py::arg("diameter"), py::arg("step"), py::arg("seed"), py::arg("picture"))
        .def("run", &Run, py::arg("cycles"), py::arg("threads"), py::arg("progress"), RunDoc)
        .def("stop", &Stop,
             "Asks a run in progress in another thread to end before its next cycle (within "
             "about 20 ms); that run then returns the cycles it did. Does nothing when no run is "
             "in progress.")
        .def("close", &Close, CloseDoc)
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__",
             [](TPythonSimulation& simulation, const py::args&)
             {
                 Close(simulation);
                 return false;
             })
        .def("picture", &Picture, PictureDoc)
        .def("_repr_png_", &PngOfPicture,
             "The field picture as PNG bytes, for notebooks; None without a picture.")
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
        .def(py::pickle(&GetState, &SetState))
        .def_property_readonly(
            "free",
            [](py::object self)
            {
                self.cast<const TPythonSimulation&>().Open("free");
                return TPoolView{std::move(self), false};
            },
            "The free granules in use (a Pool).")
        .def_property_readonly(
            "flux",
            [](py::object self)
            {
                self.cast<const TPythonSimulation&>().Open("flux");
                return TPoolView{std::move(self), true};
            },
            "The flux points in use (a Pool).")
        .def_property_readonly(
            "cycle_count",
            [](const TPythonSimulation& s) { return CoreOf(s, "cycle_count").Cycles(); },
            "Cycles done since the scene was built (also those before a saved state).")
        .def_property_readonly(
            "collisions",
            [](const TPythonSimulation& s) { return StateOf(s, "collisions").CollisionCount; },
            "Collisions counted since the scene was built.")
        .def_property_readonly(
            "arithmetic", [](const TPythonSimulation&) { return ArithmeticVersion; },
            "The arithmetic the cycles follow, as orlith-sim --json reports it: runs of "
            "another arithmetic give other results from the same seed.")
        .def_property_readonly(
            "particle",
            [](const TPythonSimulation& s)
            { return std::string(ParticleName(StateOf(s, "particle").ParticleKind)); },
            "\"positron\", \"electron\", \"meson\" or \"proton\".")
        .def_property_readonly(
            "particle_kind",
            [](const TPythonSimulation& s) { return StateOf(s, "particle_kind").ParticleKind; },
            "The particle's number: 1 positron, 2 electron, 3 meson, 4 proton.")
        .def_property_readonly(
            "free_count",
            [](const TPythonSimulation& s) { return StateOf(s, "free_count").FreeCount; },
            "Number of free granules in use.")
        .def_property_readonly(
            "flux_count",
            [](const TPythonSimulation& s) { return StateOf(s, "flux_count").FluxCount; },
            "Number of flux points in use.")
        .def_property_readonly(
            "total_count",
            [](const TPythonSimulation& s) { return StateOf(s, "total_count").TotalCount; },
            "free_count + flux_count.")
        .def_property_readonly(
            "diameter", [](const TPythonSimulation& s) { return StateOf(s, "diameter").Diameter; },
            "Granule diameter used, in world units.")
        .def_property_readonly(
            "step", [](const TPythonSimulation& s) { return StateOf(s, "step").Step; },
            "Step per cycle used, in world units.")
        .def_property_readonly(
            "diameter_text",
            [](const TPythonSimulation& s)
            { return CoreOf(s, "diameter_text").Texts().Text(TParameterField::Diameter); },
            "The Diameter field's text after correction.")
        .def_property_readonly(
            "step_text",
            [](const TPythonSimulation& s)
            { return CoreOf(s, "step_text").Texts().Text(TParameterField::Step); },
            "The Step field's text after correction.")
        .def_property_readonly(
            "seed", [](const TPythonSimulation& s) { return CoreOf(s, "seed").Seed(); },
            "The seed of the random source.")
        .def("__repr__", &Repr);
}
