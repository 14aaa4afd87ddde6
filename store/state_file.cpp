// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/state_file.h"

#include "sim/bodies.h"
#include "sim/cycle_count.h"
#include "sim/text.h"
#include "store/replace_file.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <system_error>
#include <type_traits>
#include <zlib.h>

namespace orlith
{
namespace
{

// The header: magic text, format version, byte-order mark, content size and
// the CRC-32 of the content, which is everything after the header.
constexpr std::string_view Magic = "ORLSTATE";
// Its four bytes all differ, so a reader can tell the writer's byte order from the way they come
// back.
constexpr uint32_t ByteOrderMark = 0x01020304;
// What ByteOrderMark reads as after a swap: a little-endian machine stores 04 03 02 01, which a
// big-endian one reads as 0x04030201.
constexpr uint32_t SwappedByteOrderMark = 0x04030201;
// 8 + 4 + 4 + 8 + 4 = 28 bytes. The header is written value by value, so there is no struct
// padding to count.
constexpr std::size_t HeaderSize = Magic.size() + 4 + 4 + 8 + 4;

// Far above the largest state (two pools of 50000 records and a 1000 x 1000
// picture that did not compress), so that no file is read whole on the word
// of its own header.
constexpr std::uintmax_t MaximumFileSize = 64u << 20;
// The longest parameter text a scene setup writes is 17 characters or so.
constexpr uint32_t MaximumTextLength = 64;

// The messages in ReadContent spell these limits out as digits ("multiple of 100 from 0 to 1000"),
// so a change here needs the same change there.
constexpr int32_t FluxStep = 100;
constexpr int32_t MaximumFlux = 1000;
constexpr int32_t MinimumFree = 1000;

// Native byte order throughout: the byte-order mark tells a reader on another
// machine that it cannot use the file.
class TWriter
{
  public:
    // The argument's type sets the width in the file, so changing the type of a stored
    // SimulationState field changes the format. Callers cast where the width must stay fixed.
    template <class T> void Put(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        Bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // A four-byte length, then the bytes without a terminator. GetText refuses more than
    // MaximumTextLength bytes, so a longer text would make a file that cannot be read back.
    void PutText(const std::string& text)
    {
        Put(static_cast<uint32_t>(text.size()));
        Bytes += text;
    }
    // The count is not written here. The reader has to know it from the counts stored earlier in
    // the content.
    template <class T> void PutArray(const T* values, int32_t count)
    {
        Bytes.append(reinterpret_cast<const char*>(values),
                     sizeof(T) * static_cast<std::size_t>(count));
    }
    std::string Bytes;
};

// A cursor over bytes owned by the caller: a successful read takes its bytes off the front of
// Rest. Reads return false instead of running past the end, and ReadContent stops at the first one
// that does.
class TReader
{
  public:
    explicit TReader(std::string_view bytes) : Rest(bytes) {}

    template <class T> bool Get(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if (Rest.size() < sizeof value)
            return false;
        // Values lie packed without padding and may be misaligned for T, so they are copied out
        // rather than read through a cast pointer.
        std::memcpy(&value, Rest.data(), sizeof value);
        Rest.remove_prefix(sizeof value);
        return true;
    }
    // A text of at most MaximumTextLength bytes.
    bool GetText(std::string& text)
    {
        uint32_t length = 0;
        // The length is tested before any text is allocated, so a damaged length such as
        // 4000000000 costs nothing. Rest no longer holds the four length bytes here, so the
        // comparison is with the text alone.
        if (!Get(length) || length > MaximumTextLength || Rest.size() < length)
            return false;
        text.assign(Rest.substr(0, length));
        Rest.remove_prefix(length);
        return true;
    }
    // `count` values; `count` must have been checked against the pool.
    template <class T> bool GetArray(T* values, int32_t count)
    {
        // A negative count would turn into a huge size, and one above the pool's capacity would
        // let the copy run past the array. Neither is caught here.
        const std::size_t size = sizeof(T) * static_cast<std::size_t>(count);
        if (Rest.size() < size)
            return false;
        std::memcpy(values, Rest.data(), size);
        Rest.remove_prefix(size);
        return true;
    }
    // The next `size` bytes, which must be there.
    bool GetBytes(std::string_view& bytes, std::size_t size)
    {
        if (Rest.size() < size)
            return false;
        // No copy is made: the result points into the reader's input and is valid only as long as
        // that is.
        bytes = Rest.substr(0, size);
        Rest.remove_prefix(size);
        return true;
    }
    bool AtEnd() const { return Rest.empty(); }

  private:
    std::string_view Rest;
};

uint32_t Crc32(std::string_view bytes)
{
    // With a null buffer zlib returns the starting value of the checksum, which is also the result
    // for empty input.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt: feed large contents in pieces.
    while (!bytes.empty())
    {
        // 1 << 30 fits a 32-bit uInt. Passing the previous crc back in makes the pieces give the
        // same checksum as one call over the whole.
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece));
        bytes.remove_prefix(piece);
    }
    return static_cast<uint32_t>(crc);
}

std::size_t RasterBytes(const SimulationState& state)
{
    // Both factors are widened before multiplying, so the product is not formed in 32-bit
    // arithmetic.
    return static_cast<std::size_t>(state.FieldWidth) *
           static_cast<std::size_t>(state.FieldHeight) * TRaster::BytesPerPixel;
}

// Each field array of `pool`, in the order of TGranulePool.
template <class TPool, class TVisit> void VisitPoolFields(TPool& pool, TVisit&& visit)
{
    // This order is the layout of both pools in the file, for writing and reading alike. Moving,
    // adding or removing a line changes the format, and two swapped arrays of the same type would
    // still be read without a length error.
    visit(pool.X);
    visit(pool.Y);
    visit(pool.VX);
    visit(pool.VY);
    visit(pool.Heading);
    visit(pool.Contact);
    visit(pool.PixX);
    visit(pool.PixY);
    visit(pool.PixZ);
    visit(pool.Z);
    visit(pool.Theta);
    visit(pool.VZ);
}

// Array after array, not record after record: with 1000 granules, 1000 X values come first, then
// 1000 Y values. Entries from `count` on are left out.
void PutPool(TWriter& writer, const TGranulePool& pool, int32_t count)
{
    VisitPoolFields(pool, [&](const auto& field) { writer.PutArray(field.data(), count); });
}

bool GetPool(TReader& reader, TGranulePool& pool, int32_t count)
{
    // Once one array is cut short the later ones are skipped. Without that, a later array of
    // smaller elements might still fit and be filled from the wrong bytes.
    bool complete = true;
    VisitPoolFields(pool, [&](auto& field)
                    { complete = complete && reader.GetArray(field.data(), count); });
    return complete;
}

// The six body anchors, in the order of the file.
template <class TState> auto Anchors(TState& state)
{
    // The pointers lead into `state`, and are to const when it is const, so the writer, the reader
    // and the geometry check share one order. They must not outlive `state`.
    return std::array{&state.Lens1Left, &state.Lens1Right, &state.CaveLeft,
                      &state.CaveRight, &state.Lens2Left,  &state.Lens2Right};
}

// The contact codes that the bodies of `kind` can give.
bool ContactPossible(uint8_t kind, int32_t contact)
{
    // A proton can give all four codes, an electron only ContactFree and ContactCave. An unknown
    // number falls to the default and is refused.
    switch (contact)
    {
    case ContactFree:
        return true;
    case ContactLens1:
        return kind == KindPositron || kind == KindMeson || kind == KindProton;
    case ContactCave:
        return kind != KindPositron;
    case ContactLens2:
        return kind == KindProton;
    default:
        return false;
    }
}

// Why the points of `pool` cannot come from a run, or nothing. Free granules
// stay inside the world; flux points may leave it, but stay finite. Z, Theta
// and VZ never change after the scene setup.
std::optional<std::string> CheckPoints(const SimulationState& state, const TGranulePool& pool,
                                       int32_t count, bool flux)
{
    const char* name = flux ? "flux point " : "free granule ";
    // CenterZ is not read from the file; DecodeRunState sets the world constants before the
    // content is read.
    const double depth = state.CenterZ + 2;
    for (int32_t i = 0; i < count; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        const auto where = [&](const char* what)
        { return std::string(name) + std::to_string(i) + " has " + what; };
        // This has to come before the bounds test: each comparison with a NaN is false, so a NaN
        // position would pass as inside the world.
        if (!std::isfinite(pool.X[k]) || !std::isfinite(pool.Y[k]))
            return where("no finite position");
        if (!flux && (pool.X[k] < 0 || pool.X[k] > state.WorldWidth || pool.Y[k] < 0 ||
                      pool.Y[k] > state.WorldHeight))
            return where("a position outside the world");
        if (!std::isfinite(pool.Heading[k]) || !std::isfinite(pool.VX[k]) ||
            !std::isfinite(pool.VY[k]))
            return where("no finite heading or velocity");
        // For a meson or a proton, kinds 3 and 4, flux points must carry ContactFree, even where a
        // free granule of the same kind may have another code.
        if (!ContactPossible(state.ParticleKind, pool.Contact[k]) ||
            (flux && state.ParticleKind > KindElectron && pool.Contact[k] != ContactFree))
            return where("a contact code that this particle cannot give");
        // Exact comparison works because the values are stored as raw bytes, with no rounding
        // through text. A scene setup that computed them differently, even in the last bit, would
        // make its files unreadable.
        if (pool.Z[k] != depth || pool.Theta[k] != std::numbers::pi / 2 || pool.VZ[k] != 0)
            return where("a depth or polar angle that no scene gives");
    }
    return std::nullopt;
}

// Why the scene in `state` cannot come from a scene setup and cycles, or
// nothing. The counts were checked while reading.
std::optional<std::string> CheckScene(const SimulationState& state, const TParameterTexts& texts)
{
    // The kind comes first because the layout and the contact checks below depend on it.
    if (state.ParticleKind < KindPositron || state.ParticleKind > KindProton)
        return "particle kind " + std::to_string(state.ParticleKind) + " is not 1 to 4";
    // Written so that a NaN fails.
    if (!(state.Diameter >= 0.005 && state.Diameter <= 0.05))
        return std::string("the diameter is outside 0.005 to 0.05");
    // For a diameter of 0.01 the step must lie from 0.0005 to 0.005. As above, a NaN fails.
    if (!(state.Step <= state.Diameter / 2 && state.Step >= state.Diameter / 20))
        return std::string("the step is outside diameter/20 to diameter/2");
    // The texts are compared as spelled, not by value, so another spelling of the same number is
    // refused.
    if (texts != ParameterTextsOf(state))
        return std::string("the parameter texts do not match the parameters");

    // The body geometry is the one the layout gives for the kind; anchors the
    // kind does not use are carried along as they are, and must be numbers.
    const auto laidOut = std::make_unique<SimulationState>(state);
    // The layout runs on a copy, so `state` keeps what the file said. Anchors the layout leaves
    // alone hold the copied values and compare equal, except a NaN, which differs even from
    // itself.
    LayOutBodies(*laidOut, state.ParticleKind);
    bool same = laidOut->LensRadius == state.LensRadius && laidOut->CaveRadius == state.CaveRadius;
    const auto expected = Anchors(*laidOut);
    const auto found = Anchors(state);
    for (std::size_t i = 0; i < expected.size(); ++i)
        same = same && expected[i]->X == found[i]->X && expected[i]->Y == found[i]->Y;
    if (!same)
        return std::string("the body geometry is not that of the particle");

    if (state.CycleCount < 0 || state.LastCycleCount < 0 || state.CollisionCount < 0)
        return std::string("a negative counter");
    if (state.FluxShown < 0 || state.FluxShown > state.FluxCount)
        return std::string("the count of shown flux points exceeds the flux");
    if ((state.Random.Increment & 1u) == 0)
        return std::string("the random source's increment is even");

    if (auto problem = CheckPoints(state, state.GranulePool, state.FreeCount, false))
        return problem;
    return CheckPoints(state, state.FluxPool, state.FluxCount, true);
}

std::string Inconsistent(const std::string& what)
{
    return "inconsistent content: " + what;
}

// Reads the content after the header, of format `version`, into `run`; a
// reason when it fails.
std::optional<std::string> ReadContent(std::string_view content, uint32_t version, TSavedRun& run)
{
    // Values go straight into `run`, so after a failure it is partly filled. DecodeRunState then
    // drops it.
    SimulationState& state = *run.State;
    TReader reader(content);
    const std::string truncated = Inconsistent("it ends early");

    // Read into locals, so that the file cannot overwrite the sizes it is compared with.
    uint32_t capacity = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (!reader.Get(capacity) || !reader.Get(width) || !reader.Get(height))
        return truncated;
    if (capacity != PoolCapacity || width != state.FieldWidth || height != state.FieldHeight)
        return Inconsistent("pools of " + std::to_string(capacity) + " and a field of " +
                            std::to_string(width) + " x " + std::to_string(height) +
                            ", where this program has " + std::to_string(PoolCapacity) + " and " +
                            std::to_string(state.FieldWidth) + " x " +
                            std::to_string(state.FieldHeight));

    // From here on the order and types must match EncodeRunState call for call. The content has no
    // field names or tags, so a mismatch shows only when a later check fails.
    if (!reader.Get(run.Seed) || !reader.Get(state.ParticleKind) || !reader.Get(state.Diameter) ||
        !reader.Get(state.Step) || !reader.Get(state.FreeCount) || !reader.Get(state.FluxCount) ||
        !reader.Get(state.TotalCount))
        return truncated;
    // The counts decide how much is read next: checked before anything else.
    if (state.FluxCount < 0 || state.FluxCount > MaximumFlux || state.FluxCount % FluxStep != 0)
        return Inconsistent("a flux of " + std::to_string(state.FluxCount) +
                            ", not a multiple of 100 from 0 to 1000");
    // The flux is already known to be 0 to 1000, so the subtraction stays in range. With pools of
    // 50000 and a flux of 1000, 1000 to 49000 free granules are accepted.
    if (state.FreeCount < MinimumFree || state.FreeCount > PoolCapacity - state.FluxCount)
        return Inconsistent(std::to_string(state.FreeCount) + " free granules, not 1000 to " +
                            std::to_string(PoolCapacity - state.FluxCount));
    if (state.TotalCount != state.FreeCount + state.FluxCount)
        return Inconsistent("the total is not free + flux");

    if (!reader.GetText(run.Texts.Free) || !reader.GetText(run.Texts.Flux) ||
        !reader.GetText(run.Texts.Diameter) || !reader.GetText(run.Texts.Step))
        return truncated;
    if (!reader.Get(state.LensRadius) || !reader.Get(state.CaveRadius))
        return truncated;
    for (TPoint* anchor : Anchors(state))
        if (!reader.Get(anchor->X) || !reader.Get(anchor->Y))
            return truncated;
    if (!reader.Get(state.CycleCount) || !reader.Get(state.LastCycleCount) ||
        !reader.Get(state.CollisionCount) || !reader.Get(state.FluxShown))
        return truncated;
    // Format 1 holds no separate total of cycles, so CycleCount stands in for it. From format 2 on
    // the next read replaces it.
    run.Cycles = state.CycleCount;
    if (version >= 2 && !reader.Get(run.Cycles))
        return truncated;
    if (!reader.Get(state.Random.State) || !reader.Get(state.Random.Increment))
        return truncated;
    if (!GetPool(reader, state.GranulePool, state.FreeCount) ||
        !GetPool(reader, state.FluxPool, state.FluxCount))
        return truncated;

    uint32_t compressedSize = 0;
    std::string_view compressed;
    if (!reader.Get(compressedSize) || !reader.GetBytes(compressed, compressedSize))
        return truncated;
    // The picture ends the content, so leftover bytes mean that the layout was misread or the
    // sizes are wrong.
    if (!reader.AtEnd())
        return Inconsistent("bytes left after the field picture");
    run.Field = TRaster(state.FieldWidth, state.FieldHeight);
    // On entry the room in the raster, on return the bytes unpacked. A picture that is too large
    // makes uncompress fail, but one that is too small still gives Z_OK, so the size is compared
    // as well.
    uLongf unpacked = static_cast<uLongf>(RasterBytes(state));
    if (uncompress(run.Field.Data(), &unpacked, reinterpret_cast<const Bytef*>(compressed.data()),
                   static_cast<uLong>(compressed.size())) != Z_OK ||
        unpacked != RasterBytes(state))
        return Inconsistent("the field picture does not unpack to " +
                            std::to_string(state.FieldWidth) + " x " +
                            std::to_string(state.FieldHeight) + " pixels");

    if (auto problem = CheckScene(state, run.Texts))
        return Inconsistent(*problem);
    // The sign is tested first because the remainder of a negative number is not positive. For
    // format 1, where both counts are the same, this requires CycleCount to be below
    // CycleCountWrap.
    if (run.Cycles < 0 || run.Cycles % CycleCountWrap != state.CycleCount)
        return Inconsistent(std::to_string(run.Cycles) + " cycles, which CycleCount " +
                            std::to_string(state.CycleCount) + " does not match");
    // CheckScene has passed by now, so the kind is 1 to 4.
    ChooseParticle(state, state.ParticleKind);
    return std::nullopt;
}

// Does no length check: the caller must have made sure that `bytes` holds the whole header. The
// copy avoids a misaligned read.
template <class T> T ReadHeaderValue(std::string_view bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

// CheckScene compares a file's texts with these, so a run written with other texts is refused on
// reading. The decimal point is passed explicitly as '.'.
TParameterTexts ParameterTextsOf(const SimulationState& state)
{
    return {IntToText(state.FreeCount), IntToText(state.FluxCount),
            FloatToText(state.Diameter, '.'), FloatToText(state.Step, '.')};
}

// The content is built in a writer of its own because the header in front of it needs its size and
// checksum. `field` must have the width and height given in `state`, since the packed size is
// worked out from those.
std::string EncodeRunState(const SimulationState& state, const TRaster& field,
                           const TParameterTexts& texts, uint64_t seed, int64_t cycles)
{
    TWriter content;
    content.Put(static_cast<uint32_t>(PoolCapacity));
    content.Put(state.FieldWidth);
    content.Put(state.FieldHeight);
    content.Put(seed);
    content.Put(state.ParticleKind);
    content.Put(state.Diameter);
    content.Put(state.Step);
    content.Put(state.FreeCount);
    content.Put(state.FluxCount);
    content.Put(state.TotalCount);
    content.PutText(texts.Free);
    content.PutText(texts.Flux);
    content.PutText(texts.Diameter);
    content.PutText(texts.Step);
    content.Put(state.LensRadius);
    content.Put(state.CaveRadius);
    for (const TPoint* anchor : Anchors(state))
    {
        content.Put(anchor->X);
        content.Put(anchor->Y);
    }
    content.Put(state.CycleCount);
    content.Put(state.LastCycleCount);
    content.Put(state.CollisionCount);
    content.Put(state.FluxShown);
    // The value that format 2 added. Reading requires that it leaves CycleCount as the remainder
    // by CycleCountWrap.
    content.Put(cycles);
    content.Put(state.Random.State);
    content.Put(state.Random.Increment);
    PutPool(content, state.GranulePool, state.FreeCount);
    PutPool(content, state.FluxPool, state.FluxCount);

    // Mostly black: it packs to a small fraction of its 3 MB.
    const std::size_t rasterSize = RasterBytes(state);
    // compressBound gives the most room that packing can need, even for a picture that does not
    // shrink. packedSize goes in as that room and comes back as the bytes used, to which the text
    // is then cut.
    std::string packed(compressBound(static_cast<uLong>(rasterSize)), '\0');
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, field.Data(),
              static_cast<uLong>(rasterSize), Z_DEFAULT_COMPRESSION);
    packed.resize(packedSize);
    content.Put(static_cast<uint32_t>(packed.size()));
    content.Bytes += packed;

    TWriter file;
    file.Bytes = Magic;
    file.Put(StateFormatVersion);
    file.Put(ByteOrderMark);
    file.Put(static_cast<uint64_t>(content.Bytes.size()));
    file.Put(Crc32(content.Bytes));
    file.Bytes += content.Bytes;
    // Bytes is a member, not a local variable, so without std::move the whole file would be
    // copied.
    return std::move(file.Bytes);
}

std::optional<TSavedRun> DecodeRunState(std::string_view bytes, std::string& error)
{
    // Only as much of the magic text as the input holds is compared. An input of just "ORLS"
    // therefore passes here and is reported as truncated, not as some other kind of file.
    const std::string_view start = bytes.substr(0, Magic.size());
    if (bytes.empty() || start != Magic.substr(0, start.size()))
    {
        error = "not an Orlith state file";
        return std::nullopt;
    }
    if (bytes.size() < HeaderSize)
    {
        error = "truncated: " + std::to_string(bytes.size()) + " bytes, less than its header";
        return std::nullopt;
    }
    // The offsets follow the header's order: version at 8, mark at 12, content size at 16 and
    // checksum at 24.
    const auto version = ReadHeaderValue<uint32_t>(bytes, Magic.size());
    const auto mark = ReadHeaderValue<uint32_t>(bytes, Magic.size() + 4);
    const auto contentSize = ReadHeaderValue<uint64_t>(bytes, Magic.size() + 8);
    const auto crc = ReadHeaderValue<uint32_t>(bytes, Magic.size() + 16);
    // The mark is judged before the version and the size, which mean nothing in the other byte
    // order: version 2 would read as 33554432.
    if (mark == SwappedByteOrderMark)
    {
        error = "written on a machine of the other byte order, which this one cannot read";
        return std::nullopt;
    }
    if (mark != ByteOrderMark)
    {
        error = "damaged: its byte-order mark is unknown";
        return std::nullopt;
    }
    if (version < 1 || version > StateFormatVersion)
    {
        error = "format version " + std::to_string(version) +
                "; this program reads versions 1 to " + std::to_string(StateFormatVersion);
        return std::nullopt;
    }
    const std::string_view content = bytes.substr(HeaderSize);
    // Testing this first keeps the sum of header and content size in the next message from
    // overflowing.
    if (contentSize > MaximumFileSize)
    {
        error = "damaged: its header gives a content of " + std::to_string(contentSize) +
                " bytes, more than any state holds";
        return std::nullopt;
    }
    // A file of 100 bytes holds 72 of content; if its header says 80, the message is "100 of 108
    // bytes".
    if (contentSize > content.size())
    {
        error = "truncated: " + std::to_string(bytes.size()) + " of " +
                std::to_string(HeaderSize + contentSize) + " bytes";
        return std::nullopt;
    }
    if (contentSize < content.size())
    {
        error = "damaged: " + std::to_string(content.size() - contentSize) + " bytes after its end";
        return std::nullopt;
    }
    // The checksum covers the content only, not the header fields. It is tested before parsing, so
    // that damage is reported as such and not as an inconsistent scene.
    if (Crc32(content) != crc)
    {
        error = "damaged: the CRC-32 of its content does not match";
        return std::nullopt;
    }

    TSavedRun run;
    run.State = std::make_unique<SimulationState>();
    // Needed before ReadContent, which compares the file with the field size and checks points
    // against the world's bounds and depth.
    SetWorldConstants(*run.State);
    if (auto problem = ReadContent(content, version, run))
    {
        error = *problem;
        return std::nullopt;
    }
    return run;
}

std::optional<TSavedRun> ReadRunStateFile(const std::filesystem::path& path, std::string& error)
{
    // errno tells the two kinds of failure apart: a system error leaves its number, a file with
    // unusable content leaves 0. It is set last, as building the message might change it.
    const auto fail = [&](const std::string& reason, int code)
    {
        error = path.string() + ": " + reason;
        errno = code;
        return std::nullopt;
    };
    const auto failToRead = [&](int code) { return fail(std::strerror(code), code); };
    // Cleared so that an error left by an earlier call is not reported as the reason here.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return failToRead(errno != 0 ? errno : ENOENT);
    std::error_code ignored;
    // Opening a folder as a stream can succeed on some systems and fail only when read, so it is
    // asked for separately.
    if (std::filesystem::is_directory(path, ignored))
        return failToRead(EISDIR);
    std::string bytes;
    std::array<char, 1 << 16> buffer{};
    // The last, partly filled read counts as failed but still delivers bytes, hence gcount. A file
    // of 70000 bytes comes as 65536, then 4464, then 0, which ends the loop.
    while (file.read(buffer.data(), buffer.size()) || file.gcount() > 0)
    {
        bytes.append(buffer.data(), static_cast<std::size_t>(file.gcount()));
        // Tested after each piece, so at most one buffer more than the limit is held in memory,
        // even if the path is a device without an end.
        if (bytes.size() > MaximumFileSize)
            return fail("too large to be a state file", 0);
    }
    // Reaching the end also stops the loop; only bad() marks a real read error.
    if (file.bad())
        return failToRead(errno != 0 ? errno : EIO);
    std::string reason;
    std::optional<TSavedRun> run = DecodeRunState(bytes, reason);
    if (!run)
        return fail(reason, 0);
    return run;
}

bool WriteRunStateFile(const std::filesystem::path& path, const SimulationState& state,
                       const TRaster& field, const TParameterTexts& texts, uint64_t seed,
                       int64_t cycles, std::string& error)
{
    // ReplaceFileContents leaves its reason in errno. Clearing it first lets the message fall back
    // to EIO if none was set.
    errno = 0;
    if (ReplaceFileContents(path, EncodeRunState(state, field, texts, seed, cycles)))
        return true;
    error = path.string() + ": " + std::strerror(errno != 0 ? errno : EIO);
    return false;
}

// For a run whose cycle total is still CycleCount itself. After a wrap the total must be passed to
// the other overload, or the file would record only the remainder.
bool WriteRunStateFile(const std::filesystem::path& path, const SimulationState& state,
                       const TRaster& field, const TParameterTexts& texts, uint64_t seed,
                       std::string& error)
{
    return WriteRunStateFile(path, state, field, texts, seed, state.CycleCount, error);
}

// Copies, so `run` stays whole and can be restored again.
void RestoreRunState(const TSavedRun& run, SimulationState& state)
{
    const double startTime = state.StartTime;
    const int32_t elapsedSeconds = state.ElapsedSeconds;
    // Replaces the whole state, including fields that the file does not hold, which have the
    // values DecodeRunState gave them. The two clock values therefore have to be saved before this
    // line and put back after it.
    state = *run.State;
    state.StartTime = startTime;
    state.ElapsedSeconds = elapsedSeconds;
    // Cleared whatever it was in either state, so the restored run stands still until the caller
    // starts it.
    state.Running = false;
}

} // namespace orlith
