// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Collision rules: what happens to one moving point after its move in a cycle.
//
// Every face of a body has a thin contact zone around it. A free point found in
// a zone is captured: it takes the body's Contact code, its heading may be
// turned away from the body, and the contact is counted. While it stays in one
// of that body's zones it is neither deflected nor counted again; once it lies
// in none of them its own body's release sets it free. A deflection changes
// only Heading, never the position: it takes effect at the point's next move.
//
// The contact operations are called only for a free point (Contact 0), the
// release operations only for a point in contact; the cycle chooses which.
// All of them run in plain double.
//
// CollisionCount is 64-bit so that a long run cannot overflow it; should it
// ever pass INT64_MAX it starts again from 0, as CycleCount does after
// INT32_MAX, so the total is always well defined.

#include "sim/state.h"

#include <cstdint>

namespace orlith
{

// What of a moving point the rules read and write: its position, heading and
// contact, nothing else (its velocity, depth and pixels are not theirs). The
// fast cycle hands the rules these four fields of a pool's point and writes
// back what they changed.
struct TRulePoint
{
    double X;
    double Y;
    double Heading;
    int32_t Contact;
};

constexpr TRulePoint RulePointOf(const TGranule& point)
{
    return {point.X, point.Y, point.Heading, point.Contact};
}

constexpr void SetRulePoint(TGranule& point, const TRulePoint& rules)
{
    point.X = rules.X;
    point.Y = rules.Y;
    point.Heading = rules.Heading;
    point.Contact = rules.Contact;
}

// The rules count their collisions into `collisions`: the state's
// CollisionCount, or a count of a part of the points that is added to it
// afterwards. Counting one by one, the count runs up to the largest int64_t
// and goes on at 0; AddCollisions adds `added` (0 or more) the same way.
int64_t AddCollisions(int64_t collisions, int64_t added);

// A lens as the rules see it: face A is the right face (an arc of the circle
// around FaceA), face B the left face (an arc of the circle around FaceB).
struct TLens
{
    TPoint FaceA;
    TPoint FaceB;
    int32_t Code; // the Contact code of this lens
};

// Lens 1 (Lens1Left, Lens1Right, code 1) and lens 2 (Lens2Left, Lens2Right,
// code 3) of the current scene.
TLens Lens1(const SimulationState& state);
TLens Lens2(const SimulationState& state);

// For a free point: if it lies in a face zone of the lens and not inside that
// face's circle, the heading is turned away from the face if it heads into it
// and the point takes the lens's code; a point inside the lens is left as it
// is. Both are counted. Face A is tested first, face B only if the point is
// still free.
void LensContact(const SimulationState& state, TRulePoint& point, const TLens& lens,
                 int64_t& collisions);

// For a point with the lens's code: frees it once it lies in neither face zone.
// Any other code is left alone. Nothing is counted, Heading never changes.
void LensRelease(const SimulationState& state, TRulePoint& point, const TLens& lens);

// For a free point in a face zone of the biconcave body (left face first):
// on the open side of the concave face the heading is turned away from the
// body if it heads into it; inside the body, within Step of the flat top or
// bottom, the Y motion is reversed (Heading := pi - Heading, deliberately
// unwrapped: the result may be negative). Every such point takes code 2 and
// is counted.
void CaveContact(const SimulationState& state, TRulePoint& point, int64_t& collisions);

// For a point with code 2: frees it once it lies in neither face zone.
void CaveRelease(const SimulationState& state, TRulePoint& point);

} // namespace orlith
