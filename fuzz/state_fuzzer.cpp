// The saved-state reader: any bytes are either refused with a reason, or give
// a state within the pools' limits that encodes back to a file which decodes
// to the same bytes again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "store/state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace orlith;
    std::string error;
    const auto run =
        DecodeRunState(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!run)
    {
        ORLITH_FUZZ_CHECK(!error.empty());
        return 0;
    }
    const SimulationState& state = *run->State;
    ORLITH_FUZZ_CHECK(state.FreeCount >= 0 && state.FluxCount >= 0);
    ORLITH_FUZZ_CHECK(int64_t{state.FreeCount} + state.FluxCount <= PoolCapacity);
    ORLITH_FUZZ_CHECK(run->Field.Width() == state.FieldWidth &&
                      run->Field.Height() == state.FieldHeight);

    const std::string encoded = EncodeRunState(state, run->Field, run->Texts, run->Seed);
    std::string again;
    const auto reread = DecodeRunState(encoded, again);
    ORLITH_FUZZ_CHECK(reread.has_value());
    ORLITH_FUZZ_CHECK(EncodeRunState(*reread->State, reread->Field, reread->Texts,
                                     reread->Seed) == encoded);
    return 0;
}
