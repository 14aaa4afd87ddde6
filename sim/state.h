// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The one record of the simulation. Every subsystem reads and writes it
// directly; it has no behaviour beyond the shared helpers in random.h and
// motion.h. Allocate it once (it holds both 50000-record pools, about 9 MB)
// and keep it for the life of the program. Value-initialisation zero-fills
// it: no point in use, every counter zero, no particle chosen, not running.
// StartUp (start_up.h) then makes it the state a program starts from.

#include "sim/random.h"

#include <array>
#include <cstddef>
#include <cstdint>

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

// One moving point, free granule or flux point, as one record: the twelve
// fields in their design order (dumps and the determinism hash read them in
// this order). The pools keep each field in an array of its own (see
// TGranulePool); a record is what a pool hands out for one point.
struct TGranule
{
    double Z; // depth; always CenterZ + 2, only the renderer reads it
    double X; // world position
    double Y;
    int32_t PixZ; // grey level, column and row (before the row flip) at
    int32_t PixX; // which the renderer last drew the point
    int32_t PixY;
    double Theta;   // polar angle; always pi/2, motion stays in the X-Y plane
    double Heading; // radians clockwise from +Y: 0 up, pi/2 right
    double VZ;      // displacement per cycle; VZ is always 0
    double VX;
    double VY;
    int32_t Contact; // 0 free, 1 lens 1, 2 biconcave body, 3 lens 2
};

// One point of a pool seen as a record: each member refers to that point's
// entry in the pool's field arrays, so `pool[i].X = 1` writes the pool. It
// reads as a TGranule and takes a whole TGranule by assignment.
struct TGranuleRef
{
    double& Z;
    double& X;
    double& Y;
    int32_t& PixZ;
    int32_t& PixX;
    int32_t& PixY;
    double& Theta;
    double& Heading;
    double& VZ;
    double& VX;
    double& VY;
    int32_t& Contact;

    operator TGranule() const
    {
        return {Z, X, Y, PixZ, PixX, PixY, Theta, Heading, VZ, VX, VY, Contact};
    }
    const TGranuleRef& operator=(const TGranule& record) const
    {
        Z = record.Z;
        X = record.X;
        Y = record.Y;
        PixZ = record.PixZ;
        PixX = record.PixX;
        PixY = record.PixY;
        Theta = record.Theta;
        Heading = record.Heading;
        VZ = record.VZ;
        VX = record.VX;
        VY = record.VY;
        Contact = record.Contact;
        return *this;
    }
};

// A pool of PoolCapacity points, stored field by field: the cycle streams
// through X, Y, VX, VY and Contact of every point in use, and the redraw
// through X, Y, Z and the Pix fields, so each of those is a contiguous array
// that vector code loads directly. Indexing gives a record view of one point.
struct TGranulePool
{
    template <class T> using Field = std::array<T, PoolCapacity>;

    alignas(64) Field<double> X;
    alignas(64) Field<double> Y;
    alignas(64) Field<double> VX;
    alignas(64) Field<double> VY;
    alignas(64) Field<double> Heading;
    alignas(64) Field<int32_t> Contact;
    alignas(64) Field<int32_t> PixX;
    alignas(64) Field<int32_t> PixY;
    alignas(64) Field<int32_t> PixZ;
    alignas(64) Field<double> Z;
    alignas(64) Field<double> Theta;
    alignas(64) Field<double> VZ;

    static constexpr std::size_t size() { return PoolCapacity; }

    TGranuleRef operator[](std::size_t i)
    {
        return {Z[i],     X[i],       Y[i],  PixZ[i], PixX[i], PixY[i],
                Theta[i], Heading[i], VZ[i], VX[i],   VY[i],   Contact[i]};
    }
    TGranule operator[](std::size_t i) const
    {
        return {Z[i],     X[i],       Y[i],  PixZ[i], PixX[i], PixY[i],
                Theta[i], Heading[i], VZ[i], VX[i],   VY[i],   Contact[i]};
    }
};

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
    int32_t CycleCount;     // wraps to 0 after INT32_MAX
    int32_t LastCycleCount; // CycleCount at the previous statistics tick
    int64_t CollisionCount; // 64-bit: a long proton run passes INT32_MAX
    int32_t FluxShown;      // flux records the renderer may have to erase
    double StartTime;       // days, as given by the host clock
    int32_t ElapsedSeconds;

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
