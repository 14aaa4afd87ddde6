// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The pixel writes of one redraw, sorted by band of picture rows. The redraw
// first gathers, point by point, where each point is erased and drawn; then
// each band makes its writes, kind by kind in the redraw's order (flux erases,
// granule erases, granule draws, flux draws) and within a kind in pool order.
// A pixel lies in one band, so it receives the same writes in the same order
// as in a redraw that went through the pools one after the other, and ends
// with the same colour.
//
// This pays twice. The writes of one band stay within the core's own cache
// (most of a band's 750 kB) from the erases to the draws, where the whole
// picture does not fit. And the bands can be shared among threads with
// nothing to decide per point: each thread writes only the lists of its
// bands, whose pixels no other thread touches.

#include "render/gather_kernel.h"
#include "render/raster.h"
#include "sim/state.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace orlith
{

// The kinds of list, in the order a band writes them.
enum class TWriteKind
{
    FluxErase,
    GranuleErase,
    GranuleDraw,
    FluxDraw,
};
inline constexpr int WriteKinds = 4;

class TBandedWrites
{
  public:
    // Bands per redraw: four bands of a 1000-row picture are 750 kB each.
    // The gathering packs each vector of points into every band
    // (gather_kernel.h), a pass a band: with eight bands of 375 kB a run's
    // redraw took a quarter longer, with two 5 % longer on one thread.
    static constexpr int Bands = 4;
    // The most parts that gather at once.
    static constexpr int MaximumParts = 8;

    // Ready for redraws into `field`, which must have at most 2^24 pixels
    // (std::length_error otherwise): an entry keeps a pixel's place in 24 bits.
    explicit TBandedWrites(const TRaster& field);

    // Starts the lists of a redraw into `field` in `parts` parts
    // (1 <= parts <= MaximumParts). Allocates nothing unless the picture has
    // changed its size since the last redraw, with the same limit.
    void Begin(const TRaster& field, int parts);

    // The lists of one kind that one part fills: the points `first` ..
    // `first + room - 1` of a pool, each adding at most one entry, in pool
    // order.
    class TGatherer
    {
      public:
        // The pixel (x, row) of the picture, in grey level `level` where the
        // kind draws a granule; positions off the picture are not written.
        void Add(int32_t x, int32_t row, uint8_t level)
        {
            if (x < 0 || x >= Width || row < 0 || row >= Height)
                return;
            const std::size_t band = BandOfRow[static_cast<std::size_t>(row)];
            const uint32_t pixel = static_cast<uint32_t>(row) * static_cast<uint32_t>(Width) +
                                   static_cast<uint32_t>(x);
            Lists[band][Counts[band]++] = pixel << 8 | level;
        }

        // The lists as the vector gathering fills them (gather_kernel.h).
        TBandLists VectorLists() { return {Lists.data(), Counts.data()}; }

      private:
        friend class TBandedWrites;
        std::array<uint32_t*, Bands> Lists{};
        // Counted here, on the part's own thread, and handed in by Keep.
        std::array<int32_t, Bands> Counts{};
        const uint8_t* BandOfRow = nullptr;
        int32_t Width = 0;
        int32_t Height = 0;
        TWriteKind Kind = TWriteKind::FluxErase;
        int Part = 0;
        int32_t First = 0;
    };

    // The gatherer of `kind` for part `part`, whose points begin at `first`
    // of their pool, and the keeping of what it gathered. Each part's share
    // of a pool must lie apart from the others'.
    TGatherer Gatherer(TWriteKind kind, int part, int32_t first) const;
    void Keep(const TGatherer& gatherer);

    // The bands that part `part` of `parts` writes: [Begin, End).
    struct TBandRange
    {
        int Begin;
        int End;
    };
    static TBandRange BandsOf(int part, int parts);

    // The first row of each band of the picture of Begin, and its height
    // after the last.
    const uint32_t* BandStarts() const { return BandStart.data(); }

    // Makes every write gathered for `band`, into the picture of Begin.
    void WriteBand(int band, TRaster& field) const;

  private:
    // The band table and the picture's size for `field`.
    void Fit(const TRaster& field);

    static constexpr std::size_t ListRoom = PoolCapacity;

    // Entries for each kind: the list of band b of the part whose points
    // begin at `first` starts at b * ListRoom + first. Left uninitialised:
    // only what is gathered is read.
    std::array<std::unique_ptr<uint32_t[]>, WriteKinds> Entries;
    struct TList
    {
        int32_t First = 0;
        std::array<int32_t, Bands> Counts{};
    };
    std::array<std::array<TList, MaximumParts>, WriteKinds> Lists{};
    // The band of each row of the picture of Begin, and the first row of each.
    std::vector<uint8_t> BandOfRow;
    std::array<uint32_t, Bands + 1> BandStart{};
    int32_t Width = 0;
    int32_t Height = 0;
    int Parts = 1;
};

} // namespace orlith
