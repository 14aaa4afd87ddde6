// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/banded_writes.h"

#include "render/field_renderer.h"

#include <algorithm>
#include <stdexcept>

namespace orlith
{
namespace
{

// How many entries ahead a pixel is asked for.
constexpr int32_t PrefetchAhead = 16;

// Writes `color` at the pixel of each entry, or, for granules, the grey of
// the entry's level.
template <bool Granules>
void WriteEntries(const uint32_t* entries, int32_t count, uint8_t* pixels, TColor color)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // Most lines of a band are in the cache by now; the others are asked
        // for a few entries ahead.
        if (i + PrefetchAhead < count)
            __builtin_prefetch(
                pixels + std::size_t{entries[i + PrefetchAhead] >> 8} * TRaster::BytesPerPixel, 1);
        const uint32_t entry = entries[i];
        if constexpr (Granules)
            color = GranuleColor(static_cast<int32_t>(entry & 0xff));
        uint8_t* pixel = pixels + std::size_t{entry >> 8} * TRaster::BytesPerPixel;
        pixel[0] = color.R;
        pixel[1] = color.G;
        pixel[2] = color.B;
    }
}

} // namespace

TBandedWrites::TBandedWrites(const TRaster& field)
{
    for (auto& entries : Entries)
        entries.reset(new uint32_t[Bands * ListRoom]);
    Fit(field);
}

void TBandedWrites::Begin(const TRaster& field, int parts)
{
    if (field.Width() != Width || field.Height() != Height)
        Fit(field);
    Parts = parts;
    Lists = {};
}

void TBandedWrites::Fit(const TRaster& field)
{
    if (int64_t{field.Width()} * field.Height() > int64_t{1} << 24)
        throw std::length_error("the field picture has more pixels than a redraw can sort");
    Width = field.Width();
    Height = field.Height();
    // Row r lies in band r * Bands / rows, so band b begins at the least r
    // with r * Bands >= b * rows.
    const auto rows = static_cast<uint32_t>(Height);
    for (uint32_t band = 0; band <= Bands; ++band)
        BandStart[band] = (band * rows + Bands - 1) / Bands;
    BandOfRow.resize(rows);
    for (uint32_t band = 0; band < Bands; ++band)
        std::fill(BandOfRow.begin() + BandStart[band], BandOfRow.begin() + BandStart[band + 1],
                  static_cast<uint8_t>(band));
}

TBandedWrites::TGatherer TBandedWrites::Gatherer(TWriteKind kind, int part, int32_t first) const
{
    TGatherer gatherer;
    uint32_t* entries = Entries[static_cast<std::size_t>(kind)].get();
    for (std::size_t band = 0; band < Bands; ++band)
        gatherer.Lists[band] = entries + band * ListRoom + static_cast<std::size_t>(first);
    gatherer.BandOfRow = BandOfRow.data();
    gatherer.Width = Width;
    gatherer.Height = Height;
    gatherer.Kind = kind;
    gatherer.Part = part;
    gatherer.First = first;
    return gatherer;
}

void TBandedWrites::Keep(const TGatherer& gatherer)
{
    TList& list =
        Lists[static_cast<std::size_t>(gatherer.Kind)][static_cast<std::size_t>(gatherer.Part)];
    list.First = gatherer.First;
    list.Counts = gatherer.Counts;
}

TBandedWrites::TBandRange TBandedWrites::BandsOf(int part, int parts)
{
    return {Bands * part / parts, Bands * (part + 1) / parts};
}

void TBandedWrites::WriteBand(int band, TRaster& field) const
{
    uint8_t* pixels = field.Data();
    const auto b = static_cast<std::size_t>(band);
    for (std::size_t k = 0; k < WriteKinds; ++k)
    {
        const auto kind = static_cast<TWriteKind>(k);
        for (std::size_t p = 0; p < static_cast<std::size_t>(Parts); ++p)
        {
            const TList& part = Lists[k][p];
            const uint32_t* list =
                Entries[k].get() + b * ListRoom + static_cast<std::size_t>(part.First);
            const int32_t count = part.Counts[b];
            if (kind == TWriteKind::GranuleDraw)
                WriteEntries<true>(list, count, pixels, ColorBlack);
            else
                WriteEntries<false>(list, count, pixels,
                                    kind == TWriteKind::FluxDraw ? FluxColor : ColorBlack);
        }
    }
}

} // namespace orlith
