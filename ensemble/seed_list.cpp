// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/seed_list.h"

#include "headless/number_text.h"

#include <algorithm>

namespace orlith
{

std::optional<TSeedList> TSeedList::Parse(const std::string& text, uint64_t limit)
{
    TSeedList list;
    uint64_t written = 0;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma - start);
        const std::size_t dash = item.find('-');
        const auto first = ParseUnsignedDecimal(item.substr(0, dash));
        const auto last =
            dash == std::string::npos ? first : ParseUnsignedDecimal(item.substr(dash + 1));
        if (!first || !last || *last < *first || *last - *first >= limit - written)
            return std::nullopt;
        written += *last - *first + 1;
        list.Add(*first, *last);
        if (comma == std::string::npos)
            return list;
        start = comma + 1;
    }
}

void TSeedList::Add(uint64_t first, uint64_t last)
{
    // The gaps that the earlier pieces leave between first and last, from
    // the lowest seed up: the order in which the range names them.
    std::vector<TPiece> added;
    uint64_t next = first;
    bool reachedLast = false;
    for (const TPiece& piece : BySeed)
    {
        if (piece.Last < next)
            continue;
        if (piece.First > last)
            break;
        if (piece.First > next)
            added.push_back({next, piece.First - 1, 0});
        if (piece.Last >= last)
        {
            reachedLast = true;
            break;
        }
        next = piece.Last + 1;
    }
    if (!reachedLast)
        added.push_back({next, last, 0});
    for (TPiece& piece : added)
    {
        piece.Index = Total;
        Total += piece.Last - piece.First + 1;
        InOrder.push_back(piece);
        BySeed.insert(std::upper_bound(BySeed.begin(), BySeed.end(), piece,
                                       [](const TPiece& a, const TPiece& b)
                                       { return a.First < b.First; }),
                      piece);
    }
}

uint64_t TSeedList::At(uint64_t index) const
{
    const auto after =
        std::upper_bound(InOrder.begin(), InOrder.end(), index,
                         [](uint64_t i, const TPiece& piece) { return i < piece.Index; });
    const TPiece& piece = *std::prev(after);
    return piece.First + (index - piece.Index);
}

std::optional<uint64_t> TSeedList::IndexOf(uint64_t seed) const
{
    const auto after =
        std::upper_bound(BySeed.begin(), BySeed.end(), seed,
                         [](uint64_t s, const TPiece& piece) { return s < piece.First; });
    if (after == BySeed.begin() || std::prev(after)->Last < seed)
        return std::nullopt;
    const TPiece& piece = *std::prev(after);
    return piece.Index + (seed - piece.First);
}

} // namespace orlith
