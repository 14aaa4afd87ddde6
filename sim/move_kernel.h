// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The vector half of the fast cycle: moves every point of a pool in use by its
// velocity and picks out the few points that need the scalar rules of
// point_rules.h this cycle. Compiled for every vector unit that Highway
// targets; the widest one the CPU has is chosen at run time.
//
// A point is picked (a candidate) when it may have crossed a wall, when it is
// in contact with a body, or when it may lie in a contact zone. The zone test
// is a filter, not the rule: it compares squared distances with bounds widened
// by a margin, so that every point the exact rule would find in a zone is
// picked, and a point it passes over is certainly in no zone. A free point in
// no zone is left alone by every collision rule, so skipping it is exact.
//
// Most points are far from every wall and zone, and a point moves at most one
// Step a cycle: a vector of points whose nearest one is more than n Steps
// from every place where the filter would pick it cannot be picked in the
// next n passes. The pass can keep that count per vector (TMovePass::Quiet)
// and then only moves those points, testing them again when it runs out.

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace orlith
{

// Lens zones, widened: face A holds points with |P - A|^2 < Reach2 and
// x > ALimit, face B points with |P - B|^2 < Reach2 and x < BLimit.
struct TLensFilter
{
    double AX;
    double AY;
    double BX;
    double BY;
    double Reach2;
    double ALimit;
    double BLimit;
};

// Biconcave zones, widened: the left face holds points with
// |P - L|^2 > Inner2 and LX < x < LXLimit, the right face points with
// |P - R|^2 > Inner2 and RXLimit < x < RX, both within BandLow < y < BandHigh.
struct TCaveFilter
{
    double LX;
    double LY;
    double RX;
    double RY;
    double Inner2;
    double LXLimit;
    double RXLimit;
    double BandLow;
    double BandHigh;
};

// The bodies whose zones a pool is filtered against this cycle.
struct TZoneFilter
{
    int32_t LensCount; // 0, 1 or 2
    TLensFilter Lenses[2];
    bool HasCave;
    TCaveFilter Cave;
    // Whether every circle centre of the bodies lies at Height, as every
    // particle's layout has them: the distances across Y are then one and
    // the same for all of them, and the pass works them out once.
    bool OneHeight;
    double Height;
};

// One pass over the first Count points of a pool.
struct TMovePass
{
    double* X;
    double* Y;
    const double* VX;
    const double* VY;
    const int32_t* Contact;
    int32_t Count;

    // Granules re-enter at the walls: a point with x or y outside
    // [WallLow, WallHigh] after its move is picked. Flux points have no walls.
    bool Walls;
    double WallLow;
    double WallHigh;

    // Whether the pool collides this cycle, and with what.
    bool Collides;
    TZoneFilter Zones;

    // Receives the indices of the picked points in increasing order; room for
    // Count entries.
    int32_t* Candidates;

    // Optional (null: every point is tested at every pass). One count per
    // vector of points, kept at the index of the vector's first point: the
    // passes to come in which none of its points can be picked, provided
    // nothing but these passes and the rules of their candidates changes the
    // points, and the walls and zones stay as they are. Zero for a vector not
    // worked out yet. The pass tests a vector whose count is zero, sets the
    // count again, and lowers every other count by one.
    int32_t* Quiet;
    // The farthest a point may get from where it is in one move, rounding
    // included: Step and a little more (QuietMoveReach).
    double MoveReach;
};

// Points with a coordinate this large or larger are tested at every pass,
// and no vector skips passes that would take its points farther than this:
// so its points stay below twice the limit, where one addition rounds a
// coordinate by at most 2^-43.
inline constexpr double QuietCoordinateLimit = 1024;

// The farthest one move of a point with velocity components from a heading
// and `step` can take it: the velocity is at most Step long (its components
// are Step times a sine and a cosine, each correctly rounded, so a few units
// in the last place more), and the two additions round by at most 2^-43 each
// (see QuietCoordinateLimit).
inline double QuietMoveReach(double step)
{
    return step + step * 0x1p-30 + 0x1p-40;
}

// The passes a vector may skip when its nearest point is at least
// `clearance` from every place where the pass would pick it and each move
// takes a point at most `moveReach` away: n passes take it at most n
// moveReach, which stays below the clearance less a margin for the rounding
// of the clearance itself.
inline int32_t QuietPasses(double clearance, double moveReach)
{
    constexpr double margin = 0x1p-30;
    constexpr double most = 1 << 30;
    if (!(clearance > margin) || !(moveReach > 0))
        return 0;
    const double passes = (std::min(clearance, QuietCoordinateLimit) - margin) / moveReach;
    return passes < most ? static_cast<int32_t>(passes) : static_cast<int32_t>(most);
}

// X += VX and Y += VY for every point of the pass, in plain double additions
// (the same as the scalar move), then the candidates. Returns their number.
int32_t MoveAndPickCandidates(const TMovePass& pass);

// The vector unit that MoveAndPickCandidates runs on here, as Highway names
// its target ("AVX2", "SSE4", "NEON" ...).
std::string_view MoveKernelTarget();

} // namespace orlith
