// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The saved-state reader: any bytes are either refused with a reason, or give
// a state within the pools' limits, with a count of cycles that CycleCount
// ends, that encodes back (in the current format version, whatever the
// input's) to a file which decodes to the same bytes again.
//
// Each input is read twice: as it is, and with the header's content size and
// CRC-32 made to fit its bytes, so that mutations also reach the checks of
// the content instead of stopping at the checksum.

#include "fuzz/fuzz_check.h"
#include "saved/state_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <zlib.h>

namespace
{

// Where the header keeps the content size and the CRC-32; the content starts
// after it.
constexpr std::size_t ContentSizeAt = 16;
constexpr std::size_t CrcAt = 24;
constexpr std::size_t HeaderSize = 28;

std::string Resealed(std::string bytes)
{
    if (bytes.size() < HeaderSize)
        return bytes;
    const uint64_t size = bytes.size() - HeaderSize;
    std::memcpy(bytes.data() + ContentSizeAt, &size, sizeof size);
    const auto crc = static_cast<uint32_t>(crc32(
        0, reinterpret_cast<const Bytef*>(bytes.data() + HeaderSize), static_cast<uInt>(size)));
    std::memcpy(bytes.data() + CrcAt, &crc, sizeof crc);
    return bytes;
}

void CheckReading(std::string_view bytes)
{
    using namespace orlith;
    std::string error;
    const auto run = DecodeRunState(bytes, error);
    if (!run)
    {
        ORLITH_FUZZ_CHECK(!error.empty());
        return;
    }
    const SimulationState& state = *run->State;
    ORLITH_FUZZ_CHECK(state.FreeCount >= 0 && state.FluxCount >= 0);
    ORLITH_FUZZ_CHECK(int64_t{state.FreeCount} + state.FluxCount <= PoolCapacity);
    ORLITH_FUZZ_CHECK(run->Field.Width() == state.FieldWidth &&
                      run->Field.Height() == state.FieldHeight);

    ORLITH_FUZZ_CHECK(run->Cycles >= state.CycleCount);

    const std::string encoded =
        EncodeRunState(state, run->Field, run->Texts, run->Seed, run->Cycles);
    std::string again;
    const auto reread = DecodeRunState(encoded, again);
    ORLITH_FUZZ_CHECK(reread.has_value());
    ORLITH_FUZZ_CHECK(reread->Cycles == run->Cycles);
    ORLITH_FUZZ_CHECK(EncodeRunState(*reread->State, reread->Field, reread->Texts, reread->Seed,
                                     reread->Cycles) == encoded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckReading(bytes);
    const std::string resealed = Resealed(bytes);
    if (resealed != bytes)
        CheckReading(resealed);
    return 0;
}
