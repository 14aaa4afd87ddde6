#pragma once

// The one record of the simulation. Every subsystem reads and writes it
// directly; it has no behaviour beyond the shared helpers in random.h and
// motion.h. Allocate it once (it holds both 50000-record pools, about 9 MB)
// and keep it for the life of the program: value-initialisation zero-fills it,
// which is the documented state before the first scene setup.

#include <array>
#include <cstdint>
#include <string>

#include "sim/random.h"

namespace orlith
{

// Capacity of each point pool. Never resized.
inline constexpr int32_t PoolCapacity = 50000;

// Anchor of a body: the centre of one of its circles, in world units.
struct TPoint
{
    double X;
    double Y;
};

// One moving point, free granule or flux point. Field order is part of the
// design (dumps and the determinism hash read the records in this order).
struct TGranule
{
    double Z;       // depth; always CenterZ + 2, only the renderer reads it
    double X;       // world position
    double Y;
    int32_t PixZ;   // grey level, column and row (before the row flip) at
    int32_t PixX;   // which the renderer last drew the point
    int32_t PixY;
    double Theta;   // polar angle; always pi/2, motion stays in the X-Y plane
    double Heading; // radians clockwise from +Y: 0 up, pi/2 right
    double VZ;      // displacement per cycle; VZ is always 0
    double VX;
    double VY;
    int32_t Contact; // 0 free, 1 lens 1, 2 biconcave body, 3 lens 2
};

using TGranulePool = std::array<TGranule, PoolCapacity>;

// Contact codes of the bodies.
inline constexpr int32_t ContactFree = 0;
inline constexpr int32_t ContactLens1 = 1;
inline constexpr int32_t ContactCave = 2;
inline constexpr int32_t ContactLens2 = 3;

// Particle kinds.
inline constexpr uint8_t KindPositron = 1;
inline constexpr uint8_t KindElectron = 2;
inline constexpr uint8_t KindMeson = 3;
inline constexpr uint8_t KindProton = 4;

struct SimulationState
{
    // World constants, set once at start-up by SetWorldConstants.
    int32_t FieldWidth;
    int32_t FieldHeight;
    int32_t FieldDepth;
    double WorldWidth;
    double WorldHeight;
    double WorldDepth;
    double CenterX;
    double CenterY;
    double CenterZ;
    int32_t PositionSteps;
    int32_t AngleSteps;
    double PiSquared;

    // Parameters; only the scene setup writes them after start-up.
    double Diameter;
    double Step;
    int32_t FreeCount;
    int32_t FluxCount;
    int32_t TotalCount;

    // Particle choice: exactly one flag is set once the program has started.
    // The simulation reads ParticleKind only; the scene setup derives it.
    bool PositronChosen;
    bool ElectronChosen;
    bool MesonChosen;
    bool ProtonChosen;
    uint8_t ParticleKind;

    // Body geometry of the current kind. Anchors that the kind does not use
    // keep whatever an earlier scene left in them.
    double LensRadius;
    double CaveRadius;
    TPoint Lens1Left;
    TPoint Lens1Right;
    TPoint CaveLeft;
    TPoint CaveRight;
    TPoint Lens2Left;
    TPoint Lens2Right;

    // Run flag and counters.
    bool Running;
    int32_t CycleCount;      // wraps to 0 after INT32_MAX
    int32_t LastCycleCount;  // CycleCount at the previous statistics tick
    int64_t CollisionCount;  // 64-bit: a long proton run passes INT32_MAX
    int32_t FluxShown;       // flux records the renderer may have to erase
    double StartTime;        // days, as given by the host clock
    int32_t ElapsedSeconds;

    // Per-user data folder, ending in a path separator; empty when unknown.
    std::string DataFolder;

    // The one random source; seeded once per program.
    TRandom Random;

    TGranulePool GranulePool;
    TGranulePool FluxPool;
};

// Sets the world constants, the grid sizes and PiSquared to their fixed values.
void SetWorldConstants(SimulationState& state);

// Makes the flag of `kind` (KindPositron .. KindProton) the only choice flag
// set. ParticleKind follows at the next scene setup.
void ChooseParticle(SimulationState& state, uint8_t kind);

} // namespace orlith
