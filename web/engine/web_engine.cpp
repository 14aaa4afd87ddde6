// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The engine of the web page: one scene built exactly as orlith-sim builds it
// (the same start-up, scene setup, sprites, cycles and redraws), driven
// through plain C functions that the page's worker calls. The page passes
// texts and bytes in and reads numbers, texts, the field's pixels and the
// bytes of files out; nothing here touches a file. The state file's field
// picture is packed and unpacked by the page (the browser's deflate), so the
// saving and loading of a state take two calls each, with the packing between
// them.

#include "headless/dump.h"
#include "headless/headless_host.h"
#include "headless/headless_simulation.h"
#include "render/correction_notes.h"
#include "render/density_map.h"
#include "render/density_picture.h"
#include "render/elapsed_time.h"
#include "render/picture_files.h"
#include "saved/state_layout.h"
#include "sim/engine.h"
#include "sim/particles.h"
#include "sim/scene.h"
#include "sim/usable_processors.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <emscripten/emscripten.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <wasm_simd128.h>

namespace orlith
{
namespace
{

// The most cycles one call runs: the largest count JavaScript holds exactly.
constexpr double MaxCyclesPerCall = 9007199254740992.0;

// The threads of a run: ORLITH_WEB_ENGINE_THREADS for the engine that was
// built with them (its module starts their workers), fewer on a machine with
// fewer processors. The results are the same for any number.
int PageEngineThreads()
{
    return std::min(ORLITH_WEB_ENGINE_THREADS, UsableProcessors());
}

// Four RGB pixels as RGBA, opaque: the first 12 of the 16 bytes at `rgb`.
void FourPixelsToRgba(const uint8_t* rgb, uint8_t* rgba)
{
    const v128_t spread = wasm_i8x16_make(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xff000000u));
    wasm_v128_store(rgba, wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(rgb), spread), opaque));
}

// The picture's RGB pixels as RGBA, for the page's canvas at every frame it
// paints while a run goes: four pixels at a time, the last ones (whose 16
// bytes would reach past the picture) from a copy.
void RgbToRgba(const uint8_t* rgb, std::size_t pixels, uint8_t* rgba)
{
    std::size_t i = 0;
    for (; i + 6 <= pixels; i += 4)
        FourPixelsToRgba(rgb + i * 3, rgba + i * 4);
    std::array<uint8_t, 28> lastRgb{};
    std::array<uint8_t, 32> lastRgba{};
    const std::size_t rest = pixels - i;
    std::copy_n(rgb + i * 3, rest * 3, lastRgb.data());
    for (std::size_t k = 0; k < rest; k += 4)
        FourPixelsToRgba(lastRgb.data() + k * 3, lastRgba.data() + k * 4);
    std::copy_n(lastRgba.data(), rest * 4, rgba + i * 4);
}

// The four parameter fields in the order the page numbers them.
constexpr std::array<TParameterField, 4> PageFields{
    TParameterField::Free, TParameterField::Flux, TParameterField::Diameter, TParameterField::Step};

// A scene and its density map, which counts the free granules at every redraw
// of the cycles since the scene was built or loaded, as the window's does.
// The page runs the scene in slices of a few milliseconds, all parts of one
// engine run, so that a slice does not begin by recomputing every velocity;
// a new scene or a loaded state is a new TWebRun, and so a new engine run.
struct TWebRun
{
    TWebRun(const TRunParameters& parameters, uint64_t seed)
        : Simulation(parameters, seed),
          Host(Simulation, {}, [this](TWorkTeam& team) { SampleDensity(team); })
    {
    }
    explicit TWebRun(TSavedRun&& saved)
        : Simulation(std::move(saved)),
          Host(Simulation, {}, [this](TWorkTeam& team) { SampleDensity(team); })
    {
    }
    TWebRun(const TWebRun&) = delete;
    TWebRun& operator=(const TWebRun&) = delete;

    void SampleDensity(TWorkTeam& team) { Density.Sample(Simulation.State(), team); }

    THeadlessSimulation Simulation;
    TDensityMap Density;
    THeadlessHost Host;
    TEngineRun EngineRun{TEngineOptions{PageEngineThreads()}};
};

// The one scene of the page, and the texts, pixels and bytes last handed out
// (they stay valid until the next call that hands out the same kind of
// thing). While a state is saved or loaded, its parts wait here for the
// page's packing or unpacking of the field picture.
struct TWebEngine
{
    std::unique_ptr<TWebRun> Run;
    std::array<std::string, 4> Notes;
    std::string Text;
    std::vector<uint8_t> Rgba;
    std::string Bytes;
    std::vector<uint8_t> Input;
    std::string SavedContent;
    std::string LoadedBytes;
    std::optional<TPackedRun> Loaded;
    std::string StateError;
    std::string LoadNote;
};

TWebEngine& Engine()
{
    static TWebEngine engine;
    return engine;
}

std::optional<uint64_t> ParseSeed(std::string_view text)
{
    uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return seed;
}

const char* HandOut(std::string text)
{
    Engine().Text = std::move(text);
    return Engine().Text.c_str();
}

// The first `size` bytes of what the page handed in through OrlithInput (no
// more than it holds).
std::string_view HandedIn(int size)
{
    const std::vector<uint8_t>& input = Engine().Input;
    return {reinterpret_cast<const char*>(input.data()),
            std::min(input.size(), static_cast<std::size_t>(std::max(size, 0)))};
}

const char* HandOutBytes(std::string bytes)
{
    Engine().Bytes = std::move(bytes);
    return Engine().Bytes.data();
}

} // namespace
} // namespace orlith

using namespace orlith;

extern "C"
{

    // Builds a new scene: `particle` 1 to 4, the four texts as typed, the
    // seed as decimal digits. Returns 1, or 0 (and keeps the old scene) when
    // the particle or the seed is not one.
    EMSCRIPTEN_KEEPALIVE int OrlithSetUp(int particle, const char* free, const char* flux,
                                         const char* diameter, const char* step,
                                         const char* seedText)
    {
        const std::optional<uint64_t> seed = ParseSeed(seedText);
        if (!seed || FindParticle(static_cast<uint8_t>(particle)) == nullptr)
            return 0;
        TWebEngine& engine = Engine();
        const TRunParameters parameters(static_cast<uint8_t>(particle),
                                        TParameterTexts{free, flux, diameter, step});
        engine.Run.reset();
        engine.Run = std::make_unique<TWebRun>(parameters, *seed);
        const std::array<std::string, 4> typed{free, flux, diameter, step};
        for (std::size_t i = 0; i < PageFields.size(); ++i)
            engine.Notes[i] =
                ExplainCorrection(PageFields[i], typed[i], engine.Run->Simulation.Texts());
        return 1;
    }

    // Runs `cycles` cycles (a whole number; at most 2^53, which JavaScript
    // counts exactly) on this thread and returns how many ran.
    EMSCRIPTEN_KEEPALIVE double OrlithRun(double cycles)
    {
        TWebEngine& engine = Engine();
        if (!engine.Run || !(cycles >= 1))
            return 0;
        const std::atomic<bool> stop{false};
        THeadlessSimulation& simulation = engine.Run->Simulation;
        const auto asked = static_cast<int64_t>(std::min(cycles, MaxCyclesPerCall));
        const auto done =
            RunCycles(simulation.State(), engine.Run->Host, asked, stop, engine.Run->EngineRun);
        simulation.CountCycles(done);
        return static_cast<double>(done);
    }

    // One more redraw of the field, as orlith-sim makes before its outputs.
    EMSCRIPTEN_KEEPALIVE void OrlithRedraw()
    {
        if (Engine().Run)
            Engine().Run->Simulation.RedrawField();
    }

    // The cycles since the scene setup, the collisions and the points.
    EMSCRIPTEN_KEEPALIVE double OrlithCycles()
    {
        return Engine().Run ? static_cast<double>(Engine().Run->Simulation.Cycles()) : 0;
    }
    EMSCRIPTEN_KEEPALIVE double OrlithCollisions()
    {
        return Engine().Run ? static_cast<double>(Engine().Run->Simulation.State().CollisionCount)
                            : 0;
    }
    EMSCRIPTEN_KEEPALIVE int OrlithTotal()
    {
        return Engine().Run ? Engine().Run->Simulation.State().TotalCount : 0;
    }

    // The threads that run the cycles of every scene.
    EMSCRIPTEN_KEEPALIVE int OrlithThreads()
    {
        return PageEngineThreads();
    }

    // The text of parameter field `field` (0 Free, 1 Flux, 2 Diameter, 3
    // Step) after the setup: the value used.
    EMSCRIPTEN_KEEPALIVE const char* OrlithFieldText(int field)
    {
        if (!Engine().Run || field < 0 || field >= static_cast<int>(PageFields.size()))
            return HandOut({});
        return HandOut(
            Engine().Run->Simulation.Texts().Text(PageFields[static_cast<std::size_t>(field)]));
    }

    // Why the setup replaced what was typed into `field`; empty when it kept
    // the value.
    EMSCRIPTEN_KEEPALIVE const char* OrlithFieldNote(int field)
    {
        if (field < 0 || field >= static_cast<int>(PageFields.size()))
            return HandOut({});
        return HandOut(Engine().Notes[static_cast<std::size_t>(field)]);
    }

    // The elapsed time as the window's Time field shows it.
    EMSCRIPTEN_KEEPALIVE const char* OrlithElapsedText(int seconds)
    {
        return HandOut(ElapsedTimeText(seconds));
    }

    // The final state as orlith-sim --dump writes it.
    EMSCRIPTEN_KEEPALIVE const char* OrlithDump()
    {
        return HandOut(Engine().Run ? DumpText(Engine().Run->Simulation.State()) : std::string{});
    }

    // The field picture as RGBA bytes, row by row from the top, for a canvas;
    // its width and height.
    EMSCRIPTEN_KEEPALIVE const uint8_t* OrlithFieldRgba()
    {
        TWebEngine& engine = Engine();
        if (!engine.Run)
            return nullptr;
        const TRaster& field = engine.Run->Simulation.Field();
        const auto pixels =
            static_cast<std::size_t>(field.Width()) * static_cast<std::size_t>(field.Height());
        engine.Rgba.resize(pixels * 4);
        RgbToRgba(field.Data(), pixels, engine.Rgba.data());
        return engine.Rgba.data();
    }
    EMSCRIPTEN_KEEPALIVE int OrlithFieldWidth()
    {
        return Engine().Run ? Engine().Run->Simulation.Field().Width() : 0;
    }
    EMSCRIPTEN_KEEPALIVE int OrlithFieldHeight()
    {
        return Engine().Run ? Engine().Run->Simulation.Field().Height() : 0;
    }

    // The particle of the scene, 1 to 4, and the seed it started from as
    // decimal digits (it may exceed what a JavaScript number holds).
    EMSCRIPTEN_KEEPALIVE int OrlithParticle()
    {
        return Engine().Run ? Engine().Run->Simulation.State().ParticleKind : 0;
    }
    EMSCRIPTEN_KEEPALIVE const char* OrlithSeed()
    {
        return HandOut(Engine().Run ? std::to_string(Engine().Run->Simulation.Seed())
                                    : std::string{});
    }

    // The size of the bytes last handed out by OrlithStateFile, OrlithDensityPng.
    EMSCRIPTEN_KEEPALIVE int OrlithBytesSize()
    {
        return static_cast<int>(Engine().Bytes.size());
    }

    // A buffer of `size` bytes for the page to hand bytes in; valid until the
    // next call.
    EMSCRIPTEN_KEEPALIVE uint8_t* OrlithInput(int size)
    {
        Engine().Input.assign(static_cast<std::size_t>(std::max(size, 0)), 0);
        return Engine().Input.data();
    }

    // Saving a state, first step: the state as it stands now (between two
    // cycles) is kept for OrlithStateFile, and its field picture's RGB bytes
    // (OrlithFieldWidth x OrlithFieldHeight x 3, rows from the top) are
    // returned for the page to pack; null without a scene. orlith-sim saves
    // the same way: the state as the cycles left it, picture and all.
    EMSCRIPTEN_KEEPALIVE const uint8_t* OrlithBeginSave()
    {
        TWebEngine& engine = Engine();
        if (!engine.Run)
            return nullptr;
        const THeadlessSimulation& simulation = engine.Run->Simulation;
        engine.SavedContent = EncodeStateContent(simulation.State(), simulation.SceneTexts(),
                                                 simulation.Seed(), simulation.Cycles());
        return simulation.Field().Data();
    }

    // Saving a state, second step: the first `size` bytes of OrlithInput are
    // the field picture packed in zlib's format; returns the bytes of the
    // state file (OrlithBytesSize of them; none without a first step).
    EMSCRIPTEN_KEEPALIVE const char* OrlithStateFile(int size)
    {
        TWebEngine& engine = Engine();
        if (engine.SavedContent.empty())
            return HandOutBytes({});
        return HandOutBytes(EncodeStateFile(std::move(engine.SavedContent), HandedIn(size)));
    }

    // Loading a state, before it is read: 1 when a file of `size` bytes may
    // be one, or 0 with the reason in OrlithStateError.
    EMSCRIPTEN_KEEPALIVE int OrlithStateFileSizeFits(double size)
    {
        if (size <= static_cast<double>(MaximumStateFileSize))
            return 1;
        Engine().StateError = TooLargeForAState;
        return 0;
    }

    // Loading a state, first step: the first `size` bytes of OrlithInput are
    // a file. Returns 1 when it reads and checks up to its field picture,
    // whose packed bytes OrlithPackedField then gives, or 0 with the reason in
    // OrlithStateError. The scene is not touched.
    EMSCRIPTEN_KEEPALIVE int OrlithReadState(int size)
    {
        TWebEngine& engine = Engine();
        engine.LoadedBytes = HandedIn(size);
        engine.Loaded = ReadPackedRun(engine.LoadedBytes, engine.StateError);
        return engine.Loaded ? 1 : 0;
    }
    EMSCRIPTEN_KEEPALIVE const char* OrlithPackedField()
    {
        return Engine().Loaded ? Engine().Loaded->PackedField.data() : nullptr;
    }
    EMSCRIPTEN_KEEPALIVE int OrlithPackedFieldSize()
    {
        return Engine().Loaded ? static_cast<int>(Engine().Loaded->PackedField.size()) : 0;
    }
    // The bytes the field picture of the file read must unpack to.
    EMSCRIPTEN_KEEPALIVE int OrlithUnpackedFieldSize()
    {
        return Engine().Loaded ? static_cast<int>(FieldPictureBytes(*Engine().Loaded->Run.State))
                               : 0;
    }

    // Loading a state, second step: the first `size` bytes of OrlithInput are
    // what the packed field picture unpacked to (`size` -1 when it did not).
    // Returns 1 when the whole file is a state a run can produce: it is then
    // the scene, stopped, with a new density map; or 0 with the reason in
    // OrlithStateError, and the scene as it was.
    EMSCRIPTEN_KEEPALIVE int OrlithLoadState(int size)
    {
        TWebEngine& engine = Engine();
        if (!engine.Loaded)
            return 0;
        TPackedRun packed = std::move(*engine.Loaded);
        engine.Loaded.reset();
        const SimulationState& state = *packed.Run.State;
        std::optional<TRaster> field;
        if (size >= 0 && static_cast<std::size_t>(size) == FieldPictureBytes(state) &&
            engine.Input.size() >= FieldPictureBytes(state))
        {
            field.emplace(state.FieldWidth, state.FieldHeight);
            std::memcpy(field->Data(), engine.Input.data(), FieldPictureBytes(state));
        }
        std::optional<TSavedRun> saved =
            UnpackedRun(std::move(packed), std::move(field), engine.StateError);
        engine.LoadedBytes.clear();
        if (!saved)
            return 0;
        engine.LoadNote = ArithmeticChangeNote(*saved);
        engine.Run.reset();
        engine.Run = std::make_unique<TWebRun>(std::move(*saved));
        engine.Notes.fill({});
        return 1;
    }

    // Why the state file was refused.
    EMSCRIPTEN_KEEPALIVE const char* OrlithStateError()
    {
        return HandOut(Engine().StateError);
    }
    // What the page says about a state loaded from another arithmetic; empty
    // for one of this program's.
    EMSCRIPTEN_KEEPALIVE const char* OrlithLoadNote()
    {
        return HandOut(Engine().LoadNote);
    }

    // The density map of the scene so far as orlith-sim --density draws it
    // (a PNG file, OrlithBytesSize bytes) and as --density-csv writes it, and
    // the redraws it has counted.
    EMSCRIPTEN_KEEPALIVE const char* OrlithDensityPng()
    {
        TWebEngine& engine = Engine();
        if (!engine.Run)
            return HandOutBytes({});
        const std::vector<uint8_t> png =
            EncodePng(DrawDensityPicture(engine.Run->Density, engine.Run->Simulation.State()));
        return HandOutBytes(std::string(png.begin(), png.end()));
    }
    EMSCRIPTEN_KEEPALIVE const char* OrlithDensityCsv()
    {
        return HandOut(Engine().Run ? DensityCsv(Engine().Run->Density) : std::string{});
    }
    EMSCRIPTEN_KEEPALIVE double OrlithDensitySamples()
    {
        return Engine().Run ? static_cast<double>(Engine().Run->Density.Samples()) : 0;
    }
}
