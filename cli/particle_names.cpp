#include "cli/particle_names.h"

#include "sim/state.h"

#include <array>

namespace orlith
{
namespace
{

struct TParticleName
{
    std::string_view Name;
    std::string_view Digit;
    uint8_t Kind;
};

constexpr std::array<TParticleName, 4> ParticleNames{{
    {"positron", "1", KindPositron},
    {"electron", "2", KindElectron},
    {"meson", "3", KindMeson},
    {"proton", "4", KindProton},
}};

} // namespace

std::optional<uint8_t> ParticleKindOf(std::string_view text)
{
    for (const TParticleName& particle : ParticleNames)
        if (text == particle.Name || text == particle.Digit)
            return particle.Kind;
    return std::nullopt;
}

std::string_view ParticleName(uint8_t kind)
{
    for (const TParticleName& particle : ParticleNames)
        if (kind == particle.Kind)
            return particle.Name;
    return "unknown";
}

} // namespace orlith
