// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The velocities of many points from their headings at once:
// VX = Step sin(Heading) and VY = Step cos(Heading) with the correctly rounded
// sine and cosine, so each point gets exactly the bits VelocityFromHeading
// (motion.h) gives it. A run starts by refreshing every point, and each cycle
// the points the rules turned; one call at a time, the correctly rounded
// functions would cost more than the moves themselves.
//
// The vector code evaluates the fast path of cr_math_fast.cpp lane by lane,
// with the same operations and the same rounding test; a lane that test
// cannot decide, or whose heading lies outside the range of the vector
// reduction, is answered by CrSinCos. Both give the correctly rounded value,
// which is unique, so the lanes need no agreement beyond that.

#include <cstdint>

namespace orlith
{

// For k in [0, count): the point p = indices[k], or p = k when indices is
// null, gets vx[p], vy[p] from heading[p] and step.
void VelocitiesFromHeadings(const double* heading, const int32_t* indices, int32_t count,
                            double step, double* vx, double* vy);

} // namespace orlith
