// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/collisions.h"

#include "sim/angles.h"
#include "sim/bodies.h"

#include <limits>

namespace orlith
{
namespace
{

// The band's half height in double is the double 0.6, as the rules have
// always read it.
static_assert(CaveHalfBand<double> == 0.6);

// Lens zones: the lens halves of the body geometry with the radius grown by
// Step and, unlike the keep-out, the centre line pushed back by Step as well,
// so that the two zones of a lens keep more than Step apart.
bool InLensFaceAZone(const SimulationState& state, const TLens& lens, double x, double distanceToA)
{
    return InLensRightHalf<double>(x, distanceToA, lens.FaceA.X, state.LensRadius + state.Step,
                                   state.LensRadius, state.Step);
}

bool InLensFaceBZone(const SimulationState& state, const TLens& lens, double x, double distanceToB)
{
    return InLensLeftHalf<double>(x, distanceToB, lens.FaceB.X, state.LensRadius + state.Step,
                                  state.LensRadius, state.Step);
}

// Biconcave zones: exactly the halves of the body grown by Step across their
// arcs, the test radius being CaveRadius - Step.
bool InCaveLeftZone(const SimulationState& state, double x, double y, double distanceToLeft)
{
    return InCaveLeftHalf<double>(x, y, distanceToLeft, state.CaveLeft.X, state.CaveLeft.Y,
                                  state.CaveRadius - state.Step, state.CaveRadius);
}

bool InCaveRightZone(const SimulationState& state, double x, double y, double distanceToRight)
{
    return InCaveRightHalf<double>(x, y, distanceToRight, state.CaveRight.X, state.CaveRight.Y,
                                   state.CaveRadius - state.Step, state.CaveRadius);
}

void CountCollision(int64_t& collisions)
{
    collisions = AddCollisions(collisions, 1);
}

// A free point found in the zone of a lens face whose circle centre is `centre`
// and at `distance` from it.
void MeetLensFace(const SimulationState& state, TRulePoint& point, const TPoint& centre,
                  double distance, int32_t code, int64_t& collisions)
{
    if (distance >= state.LensRadius)
    {
        // On the face or just outside it. N is the face's outward normal at the
        // point, I the inward one, E how far the heading deviates from I.
        const double n = Bearing(point.X, point.Y, centre.X, centre.Y);
        const double i = WrapAngle(n + Pi);
        const double e = AngleDiff(point.Heading, i, state.PiSquared);
        // Heading into the face (|E| <= pi/2): leave midway between the normal
        // and the mirror reflection N - E.
        if (e * e <= state.PiSquared / 4)
            point.Heading = WrapAngle(n - e / 2);
        point.Contact = code;
    }
    // A point already inside the lens is counted in every cycle it spends
    // there, and neither deflected nor marked.
    CountCollision(collisions);
}

// A free point found in the zone of a concave face whose circle centre is
// `centre` and at `distance` from it.
void MeetCaveFace(const SimulationState& state, TRulePoint& point, const TPoint& centre,
                  double distance, int64_t& collisions)
{
    const double radius = state.CaveRadius;
    if (distance <= radius)
    {
        // On the open side of the face. N points from the circle's centre
        // through the point, into the body; N + pi is the face's outward
        // normal.
        const double n = Bearing(point.X, point.Y, centre.X, centre.Y);
        const double e = AngleDiff(point.Heading, n, state.PiSquared);
        if (e * e <= state.PiSquared / 4)
            point.Heading = WrapAngle(n + Pi - e / 2);
    }
    else
    {
        // Inside the body: reverse the Y motion near the flat top, then,
        // with the heading as it now is, near the flat bottom. pi - Heading
        // keeps the X motion and is not wrapped.
        const double stepSquared = state.Step * state.Step;
        const double belowTop = (point.Y - centre.Y) - CaveHalfBand<double> * radius;
        if (stepSquared > belowTop * belowTop)
            point.Heading = Pi - point.Heading;
        const double aboveBottom = (point.Y - centre.Y) + CaveHalfBand<double> * radius;
        if (stepSquared > aboveBottom * aboveBottom)
            point.Heading = Pi - point.Heading;
    }
    point.Contact = ContactCave;
    CountCollision(collisions);
}

} // namespace

int64_t AddCollisions(int64_t collisions, int64_t added)
{
    // One by one, the count climbs to the largest int64_t and goes on at 0.
    constexpr int64_t Largest = std::numeric_limits<int64_t>::max();
    if (collisions < 0 || added <= Largest - collisions)
        return collisions + added;
    return added - (Largest - collisions) - 1;
}

TLens Lens1(const SimulationState& state)
{
    return {state.Lens1Left, state.Lens1Right, ContactLens1};
}

TLens Lens2(const SimulationState& state)
{
    return {state.Lens2Left, state.Lens2Right, ContactLens2};
}

void LensContact(const SimulationState& state, TRulePoint& point, const TLens& lens,
                 int64_t& collisions)
{
    const double distanceToA = Distance(point.X, point.Y, lens.FaceA.X, lens.FaceA.Y);
    const double distanceToB = Distance(point.X, point.Y, lens.FaceB.X, lens.FaceB.Y);
    if (InLensFaceAZone(state, lens, point.X, distanceToA))
        MeetLensFace(state, point, lens.FaceA, distanceToA, lens.Code, collisions);
    if (point.Contact == ContactFree && InLensFaceBZone(state, lens, point.X, distanceToB))
        MeetLensFace(state, point, lens.FaceB, distanceToB, lens.Code, collisions);
}

void LensRelease(const SimulationState& state, TRulePoint& point, const TLens& lens)
{
    if (point.Contact != lens.Code)
        return;
    const double distanceToA = Distance(point.X, point.Y, lens.FaceA.X, lens.FaceA.Y);
    const double distanceToB = Distance(point.X, point.Y, lens.FaceB.X, lens.FaceB.Y);
    if (InLensFaceAZone(state, lens, point.X, distanceToA) ||
        InLensFaceBZone(state, lens, point.X, distanceToB))
        return;
    point.Contact = ContactFree;
}

void CaveContact(const SimulationState& state, TRulePoint& point, int64_t& collisions)
{
    const double distanceToLeft = Distance(point.X, point.Y, state.CaveLeft.X, state.CaveLeft.Y);
    const double distanceToRight = Distance(point.X, point.Y, state.CaveRight.X, state.CaveRight.Y);
    if (InCaveLeftZone(state, point.X, point.Y, distanceToLeft))
        MeetCaveFace(state, point, state.CaveLeft, distanceToLeft, collisions);
    if (point.Contact == ContactFree && InCaveRightZone(state, point.X, point.Y, distanceToRight))
        MeetCaveFace(state, point, state.CaveRight, distanceToRight, collisions);
}

void CaveRelease(const SimulationState& state, TRulePoint& point)
{
    if (point.Contact != ContactCave)
        return;
    const double distanceToLeft = Distance(point.X, point.Y, state.CaveLeft.X, state.CaveLeft.Y);
    const double distanceToRight = Distance(point.X, point.Y, state.CaveRight.X, state.CaveRight.Y);
    if (InCaveLeftZone(state, point.X, point.Y, distanceToLeft) ||
        InCaveRightZone(state, point.X, point.Y, distanceToRight))
        return;
    point.Contact = ContactFree;
}

} // namespace orlith
