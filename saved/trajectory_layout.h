// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The names in a trajectory file (see trajectory_file.h), shared by its
// writer and its reader.

namespace orlith::trajectory
{

inline constexpr const char* H5mdGroup = "h5md";
inline constexpr const char* ParticlesGroup = "particles";
inline constexpr const char* ParametersGroup = "parameters";
inline constexpr const char* FreeGroup = "free";
inline constexpr const char* FluxGroup = "flux";

inline constexpr const char* BoxGroup = "box";
inline constexpr const char* PositionGroup = "position";
inline constexpr const char* HeadingGroup = "heading";
inline constexpr const char* ContactGroup = "contact";
inline constexpr const char* StepData = "step";
inline constexpr const char* TimeData = "time";
inline constexpr const char* ValueData = "value";

// Attributes of the parameters group.
inline constexpr const char* ParticleAttribute = "particle";
inline constexpr const char* ParticleKindAttribute = "particle_kind";
inline constexpr const char* FreeAttribute = "free";
inline constexpr const char* FluxAttribute = "flux";
inline constexpr const char* DiameterAttribute = "diameter";
inline constexpr const char* StepAttribute = "step";
inline constexpr const char* DiameterTextAttribute = "diameter_text";
inline constexpr const char* StepTextAttribute = "step_text";
inline constexpr const char* SeedAttribute = "seed";
inline constexpr const char* EveryAttribute = "every";
inline constexpr const char* ArithmeticAttribute = "arithmetic";

// The plane the points move in: x and y.
inline constexpr int Dimension = 2;

} // namespace orlith::trajectory
