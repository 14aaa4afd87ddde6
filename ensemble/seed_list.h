// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The seeds that every configuration of an ensemble runs with, as the command
// line gives them ("1-32,40,50-52"): each seed once, in the order of its
// first appearance. They are kept as ranges, so that ten million seeds take
// no more room than one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlith
{

class TSeedList
{
  public:
    // The list in `text`: whole numbers and ranges A-B (A <= B) separated by
    // commas. Nothing for a text that is no such list, or one that names more
    // than `limit` seeds as written (repeats included).
    static std::optional<TSeedList> Parse(const std::string& text, uint64_t limit);

    // How many different seeds the list holds.
    uint64_t Count() const { return Total; }
    // The seed at `index`, below Count(), in the list's order.
    uint64_t At(uint64_t index) const;
    // Where `seed` is in the list; nothing when it is not.
    std::optional<uint64_t> IndexOf(uint64_t seed) const;

  private:
    // Seeds First to Last, at Index to Index + Last - First of the list.
    struct TPiece
    {
        uint64_t First;
        uint64_t Last;
        uint64_t Index;
    };
    // Appends the seeds of First to Last that earlier pieces do not hold.
    void Add(uint64_t first, uint64_t last);

    std::vector<TPiece> InOrder; // by Index
    std::vector<TPiece> BySeed;  // by First; the pieces never overlap
    uint64_t Total = 0;
};

} // namespace orlith
