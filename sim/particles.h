// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The four particles: their numbers, names and bodies, in one table that the
// collision dispatch, the keep-out, the sprites and the programs' texts all
// read. Adding a body to a particle is a change of this table (and of the
// layout of its anchors in bodies.cpp).

#include "sim/state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orlith
{

// The rigid bodies a particle is built from.
enum class TBody : uint8_t
{
    Lens1, // anchors Lens1Left, Lens1Right; Contact 1
    Cave,  // the biconcave body: CaveLeft, CaveRight; Contact 2
    Lens2, // anchors Lens2Left, Lens2Right; Contact 3
};

// The contact code a point in contact with `body` carries.
constexpr int32_t ContactOf(TBody body)
{
    switch (body)
    {
    case TBody::Lens1:
        return ContactLens1;
    case TBody::Cave:
        return ContactCave;
    default:
        return ContactLens2;
    }
}

// One body of a particle and, for a lens, the column offset of its sprite.
struct TParticleBody
{
    TBody Body;
    int32_t SpriteOffset;
};

struct TParticle
{
    uint8_t Kind;          // ParticleKind: 1 .. 4
    std::string_view Name; // as the programs write it
    // In the order the collision rules test them and the sprites are
    // stamped: the first lens, the biconcave body, the second lens.
    std::array<TParticleBody, 3> Bodies;
    int32_t BodyCount;
    // Whether the flux points collide with the bodies (and are shown in the
    // field), or pass through as if there were none.
    bool FluxCollides;
};

inline constexpr std::array<TParticle, 4> Particles{{
    {KindPositron, "positron", {{{TBody::Lens1, 58}}}, 1, true},
    {KindElectron, "electron", {{{TBody::Cave, 0}}}, 1, true},
    {KindMeson, "meson", {{{TBody::Lens1, 58}, {TBody::Cave, 0}}}, 2, false},
    {KindProton, "proton", {{{TBody::Lens1, 57}, {TBody::Cave, 0}, {TBody::Lens2, 59}}}, 3, false},
}};

// The particle of `kind`, or none for a value outside 1 .. 4.
constexpr const TParticle* FindParticle(uint8_t kind)
{
    for (const TParticle& particle : Particles)
        if (particle.Kind == kind)
            return &particle;
    return nullptr;
}

// Whether the flux points of `kind` collide and are shown; not for a value
// outside 1 .. 4.
constexpr bool FluxCollides(uint8_t kind)
{
    const TParticle* particle = FindParticle(kind);
    return particle != nullptr && particle->FluxCollides;
}

// Whether a point of `kind` can carry `contact`: free, or in contact with
// one of the particle's bodies.
constexpr bool ContactPossible(uint8_t kind, int32_t contact)
{
    if (contact == ContactFree)
        return true;
    const TParticle* particle = FindParticle(kind);
    for (int32_t b = 0; particle != nullptr && b < particle->BodyCount; ++b)
        if (ContactOf(particle->Bodies[static_cast<std::size_t>(b)].Body) == contact)
            return true;
    return false;
}

// The kind a particle name or number text ("proton", "4") stands for.
constexpr std::optional<uint8_t> ParticleKindOfText(std::string_view text)
{
    for (const TParticle& particle : Particles)
        if (text == particle.Name || (text.size() == 1 && text[0] == '0' + particle.Kind))
            return particle.Kind;
    return std::nullopt;
}

// The particle name of `kind`, "unknown" outside 1 .. 4.
constexpr std::string_view ParticleName(uint8_t kind)
{
    const TParticle* particle = FindParticle(kind);
    return particle != nullptr ? particle->Name : std::string_view("unknown");
}

// The choice flag of `kind` (KindPositron .. KindProton) in SimulationState.
constexpr bool SimulationState::*ChoiceFlag(uint8_t kind)
{
    switch (kind)
    {
    case KindElectron:
        return &SimulationState::ElectronChosen;
    case KindMeson:
        return &SimulationState::MesonChosen;
    case KindProton:
        return &SimulationState::ProtonChosen;
    default:
        return &SimulationState::PositronChosen;
    }
}

// The kind the four choice flags stand for: the later flag wins (positron,
// electron, meson, proton), and with none set `current` stays.
constexpr uint8_t KindOfChoice(bool positron, bool electron, bool meson, bool proton,
                               uint8_t current)
{
    uint8_t kind = current;
    if (positron)
        kind = KindPositron;
    if (electron)
        kind = KindElectron;
    if (meson)
        kind = KindMeson;
    if (proton)
        kind = KindProton;
    return kind;
}

} // namespace orlith
