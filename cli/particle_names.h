#pragma once

// The particles by name, as the command line and the reports spell them:
// positron, electron, meson and proton, or their numbers 1 to 4.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlith
{

// The kind (KindPositron .. KindProton) named by `text`: a name above or its
// number "1" to "4". Nothing for any other text.
std::optional<uint8_t> ParticleKindOf(std::string_view text);

// The name of `kind`; "unknown" for a value that is no kind.
std::string_view ParticleName(uint8_t kind);

} // namespace orlith
