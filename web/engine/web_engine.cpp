// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The engine of the web page: one scene built exactly as orlith-sim builds it
// (the same start-up, scene setup, sprites, cycles and redraws), driven
// through plain C functions that the page's worker calls. The page passes
// texts in and reads numbers, texts and the field's pixels out; nothing here
// touches a file.

#include "cli/dump.h"
#include "cli/headless_host.h"
#include "cli/headless_simulation.h"
#include "render/correction_notes.h"
#include "render/elapsed_time.h"
#include "sim/engine.h"
#include "sim/particles.h"
#include "sim/scene.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <emscripten/emscripten.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orlith
{
namespace
{

// The most cycles one call runs: the largest count JavaScript holds exactly.
constexpr double MaxCyclesPerCall = 9007199254740992.0;

// The four parameter fields in the order the page numbers them.
constexpr std::array<TParameterField, 4> PageFields{
    TParameterField::Free, TParameterField::Flux, TParameterField::Diameter, TParameterField::Step};

struct TWebRun
{
    TWebRun(const TRunParameters& parameters, uint64_t seed)
        : Simulation(parameters, seed), Host(Simulation, {})
    {
    }

    THeadlessSimulation Simulation;
    THeadlessHost Host;
};

// The one scene of the page, and the texts and pixels last handed out (they
// stay valid until the next call that hands out the same kind of thing).
struct TWebEngine
{
    std::unique_ptr<TWebRun> Run;
    std::array<std::string, 4> Notes;
    std::string Text;
    std::vector<uint8_t> Rgba;
    TCorrectionNotes CorrectionNotes;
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
            engine.Notes[i] = engine.CorrectionNotes.Explain(PageFields[i], typed[i],
                                                             engine.Run->Simulation.Texts());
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
            RunCycles(simulation.State(), engine.Run->Host, asked, stop, TEngineOptions{1});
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
        const uint8_t* rgb = field.Data();
        for (std::size_t i = 0; i < pixels; ++i)
        {
            engine.Rgba[i * 4] = rgb[i * 3];
            engine.Rgba[i * 4 + 1] = rgb[i * 3 + 1];
            engine.Rgba[i * 4 + 2] = rgb[i * 3 + 2];
            engine.Rgba[i * 4 + 3] = 255;
        }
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
}
