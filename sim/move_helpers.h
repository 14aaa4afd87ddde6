// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Helper threads for the move kernel. The fast cycle cuts the granules into
// slices; the calling thread moves the first and each helper one of the
// others, all at once, and the caller then handles every slice's candidates in
// pool order itself (wall re-entries draw random numbers, which must come in
// pool order, and the collision count has one writer).
//
// A join per cycle is cheap on an idle machine but ruinous when the helpers'
// cores are busy with other work: a descheduled helper keeps the caller
// waiting for a time slice. So the caller measures each join, and when the
// helpers keep it waiting longer than its own slice took, it moves every slice
// itself for a while (longer after each relapse) before it tries them again.
// The results are the same either way: the slices are only moved, never
// judged, by the helpers.

#include "sim/move_kernel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace orlith
{

class TMoveHelpers
{
  public:
    // Starts `helpers` threads (0 starts none).
    explicit TMoveHelpers(int helpers);
    ~TMoveHelpers();
    TMoveHelpers(const TMoveHelpers&) = delete;
    TMoveHelpers& operator=(const TMoveHelpers&) = delete;

    // How many slices the next Move may be given: 1 + the helpers while they
    // are in use, 1 while they rest.
    int Slices() const;

    // Moves every pass (passes.size() <= Slices()) and stores each pass's
    // candidate count in `picked`. Returns when all are done.
    void Move(std::span<const TMovePass> passes, std::span<int32_t> picked);

  private:
    struct THelper;
    void Serve(THelper& helper);

    std::vector<std::unique_ptr<THelper>> Helpers;
    // Slow joins in a row, cycles left to rest, and the next rest's length.
    int SlowJoins = 0;
    int64_t RestLeft = 0;
    int64_t NextRest = 64;
};

} // namespace orlith
