// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Trajectories of a run for analysis tools: the points' positions, headings
// and contact codes every few cycles, in an HDF5 file laid out as H5MD 1.1
// describes a particle simulation, so that h5py, MDAnalysis and other H5MD
// readers open it as it is:
//
//   /h5md                      version [1, 1]; author, creator (name, version)
//   /particles/free            the granules, when there are any
//     box                      dimension 2, boundary, edges [width, height]
//     position/step, time      cycles since the scene setup, one per sample
//     position/value           [samples, points, 2]: x, y
//     heading/value            [samples, points]: radians
//     contact/value            [samples, points]: the contact codes
//   /particles/flux            the flux points, the same way
//   /parameters                the run's particle, texts, values, seed, ...
//
// heading and contact share position's step and time (hard links). Every
// dataset is chunked one sample at a time and compressed (shuffle, deflate),
// and no object records the time it was written, so that one run gives one
// file, byte for byte.

#include "sim/state.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orlith
{

// What a trajectory says about its run, beside the samples.
struct TTrajectoryRun
{
    uint8_t ParticleKind = 0;
    int32_t Free = 0;
    int32_t Flux = 0;
    std::string DiameterText;
    std::string StepText;
    double Diameter = 0;
    double Step = 0;
    uint64_t Seed = 0;
    // Cycles between two samples; the first sample is the state as the run
    // began.
    int64_t Every = 0;
    uint32_t Arithmetic = 0;    // written as ArithmeticVersion, read as found
    std::string Creator;        // the program, such as "orlith-sim"
    std::string CreatorVersion; // its version
};

class TTrajectoryWriter
{
  public:
    ~TTrajectoryWriter();
    TTrajectoryWriter(const TTrajectoryWriter&) = delete;
    TTrajectoryWriter& operator=(const TTrajectoryWriter&) = delete;

    // Creates `file`, emptied if it exists, with the groups of the pools that
    // hold points in `state` and the attributes of `run`. Nothing, with the
    // reason in `error` and errno, when the file cannot be made.
    static std::unique_ptr<TTrajectoryWriter> Create(const std::filesystem::path& file,
                                                     const TTrajectoryRun& run,
                                                     const SimulationState& state,
                                                     std::string& error);

    // Appends one sample of every pool: the points of `state` after `cycle`
    // cycles since the scene setup. False, with the reason in `error` and
    // errno, when it cannot be written; nothing more is written then.
    bool Add(const SimulationState& state, int64_t cycle, std::string& error);

    // Closes the file, writing what HDF5 still holds; no sample can be added
    // after it. False, with the reason in `error` and errno, when that fails.
    bool Close(std::string& error);

    // Samples written so far.
    int64_t Samples() const { return SampleCount; }

  private:
    struct TFile;
    explicit TTrajectoryWriter(std::unique_ptr<TFile> file);

    std::unique_ptr<TFile> File;
    int64_t SampleCount = 0;
};

// One pool's samples as a trajectory holds them.
struct TTrajectoryPool
{
    int32_t Points = 0;
    std::vector<int64_t> Steps;
    std::vector<double> Positions; // samples x points x 2 (x, y)
    std::vector<double> Headings;  // samples x points
    std::vector<int32_t> Contacts; // samples x points
};

struct TTrajectory
{
    TTrajectoryRun Run;
    std::optional<TTrajectoryPool> Free;
    std::optional<TTrajectoryPool> Flux;
};

// Reads a whole trajectory that TTrajectoryWriter wrote. Nothing, with the
// reason in `error`, when the file cannot be read or is not laid out so.
std::optional<TTrajectory> ReadTrajectory(const std::filesystem::path& file, std::string& error);

} // namespace orlith
