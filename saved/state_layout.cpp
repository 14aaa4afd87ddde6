// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "saved/state_layout.h"

#include "saved/crc32.h"
#include "sim/arithmetic.h"
#include "sim/bodies.h"
#include "sim/cycle_count.h"
#include "sim/parameter_limits.h"
#include "sim/particles.h"
#include "sim/text.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace orlith
{
namespace
{

// The header: magic text, format version, byte-order mark, content size and
// the CRC-32 of the content, which is everything after the header.
constexpr std::string_view Magic = "ORLSTATE";
// The four bytes differ from one another, so a swapped read cannot look like a native one: a
// little-endian machine stores 04 03 02 01, which a big-endian machine reads as 0x04030201, the
// value below.
constexpr uint32_t ByteOrderMark = 0x01020304;
constexpr uint32_t SwappedByteOrderMark = 0x04030201;
// 8 + 4 + 4 + 8 + 4 = 28 bytes. The fields are appended one by one without padding, so they start
// at offsets 0, 8, 12, 16 and 24, the offsets ReadPackedRun reads them from.
constexpr std::size_t HeaderSize = Magic.size() + 4 + 4 + 8 + 4;

// The longest parameter text a scene setup writes is 17 characters or so.
constexpr uint32_t MaximumTextLength = 64;

// Native byte order throughout: the byte-order mark tells a reader on another
// machine that it cannot use the file.
class TWriter
{
  public:
    // The width in the file is that of T, so the type of the argument is part of the format.
    // Changing the type of a saved field changes the layout, and the matching Get must use a type
    // of the same size and kind.
    template <class T> void Put(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        Bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // A 32-bit length and then the characters, with no terminating zero: "500" takes 4 + 3 = 7
    // bytes. GetText accepts at most MaximumTextLength characters, so a longer text must not be
    // written.
    void PutText(const std::string& text)
    {
        Put(static_cast<uint32_t>(text.size()));
        Bytes += text;
    }
    // The count is not written with the values: the reader takes it from FreeCount or FluxCount,
    // stored earlier. It must not be negative, since the conversion to size_t would turn it into a
    // huge length.
    template <class T> void PutArray(const T* values, int32_t count)
    {
        Bytes.append(reinterpret_cast<const char*>(values),
                     sizeof(T) * static_cast<std::size_t>(count));
    }
    std::string Bytes;
};

// Reads by cutting values off the front of a view, so the calls must come in the order of the
// writes. It owns no bytes: the buffer behind the view must outlive the reader and the views that
// GetBytes hands out.
class TReader
{
  public:
    explicit TReader(std::string_view bytes) : Rest(bytes) {}

    template <class T> bool Get(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if (Rest.size() < sizeof value)
            return false;
        // Copied rather than read through a cast pointer, because texts of varying length come
        // before many of the values and leave them at unaligned offsets.
        std::memcpy(&value, Rest.data(), sizeof value);
        Rest.remove_prefix(sizeof value);
        return true;
    }
    // A text of at most MaximumTextLength bytes.
    bool GetText(std::string& text)
    {
        uint32_t length = 0;
        // The length is tested against the limit and the bytes left before anything is assigned,
        // so a wrong length causes no large allocation. A refused length has already been
        // consumed, so the reader is not to be used further after a failure.
        if (!Get(length) || length > MaximumTextLength || Rest.size() < length)
            return false;
        text.assign(Rest.substr(0, length));
        Rest.remove_prefix(length);
        return true;
    }
    // `count` values; `count` must have been checked against the pool.
    template <class T> bool GetArray(T* values, int32_t count)
    {
        // The product cannot overflow with a count checked against the pool. Nothing here compares
        // the count with the size of the array behind `values`, so an unchecked one could write
        // past its end.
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
        bytes = Rest.substr(0, size);
        Rest.remove_prefix(size);
        return true;
    }
    bool AtEnd() const { return Rest.empty(); }

  private:
    std::string_view Rest;
};

// Each field array of `pool`, in the order of TGranulePool.
template <class TPool, class TVisit> void VisitPoolFields(TPool& pool, TVisit&& visit)
{
    // This order is the file's order for both directions: all X values, then all Y values, and so
    // on. Swapping two visits would still let a new file be read back correctly, but would misread
    // files already saved, so it calls for a new format version.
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

void PutPool(TWriter& writer, const TGranulePool& pool, int32_t count)
{
    // Writes the first `count` entries of each array and leaves out the unused rest of the pool.
    VisitPoolFields(pool, [&](const auto& field) { writer.PutArray(field.data(), count); });
}

bool GetPool(TReader& reader, TGranulePool& pool, int32_t count)
{
    bool complete = true;
    // Once one array is missing, the && skips the reads for those that follow. Without it a later,
    // smaller array could still fit in the bytes left and be filled with data belonging to another
    // field.
    VisitPoolFields(pool, [&](auto& field)
                    { complete = complete && reader.GetArray(field.data(), count); });
    return complete;
}

// The six body anchors, in the order of the file.
template <class TState> auto Anchors(TState& state)
{
    // Pointers into `state`, const or not as the state is, so that the writer, the reader and the
    // geometry check share one order. They are valid only as long as the state.
    return std::array{&state.Lens1Left, &state.Lens1Right, &state.CaveLeft,
                      &state.CaveRight, &state.Lens2Left,  &state.Lens2Right};
}

// Why the points of `pool` cannot come from a run, or nothing. Free granules
// stay inside the world; flux points may leave it, but stay finite. Z, Theta
// and VZ never change after the scene setup.
std::optional<std::string> CheckPoints(const SimulationState& state, const TGranulePool& pool,
                                       int32_t count, bool flux)
{
    const char* name = flux ? "flux point " : "free granule ";
    const double depth = state.CenterZ + 2;
    for (int32_t i = 0; i < count; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        const auto where = [&](const char* what)
        { return std::string(name) + std::to_string(i) + " has " + what; };
        // Tested before the range below, because comparisons with NaN are false and a NaN position
        // would pass as inside the world. Flux points get no range test, so for them this is the
        // whole check of the position.
        if (!std::isfinite(pool.X[k]) || !std::isfinite(pool.Y[k]))
            return where("no finite position");
        if (!flux && (pool.X[k] < 0 || pool.X[k] > state.WorldWidth || pool.Y[k] < 0 ||
                      pool.Y[k] > state.WorldHeight))
            return where("a position outside the world");
        if (!std::isfinite(pool.Heading[k]) || !std::isfinite(pool.VX[k]) ||
            !std::isfinite(pool.VY[k]))
            return where("no finite heading or velocity");
        // For flux points of a kind whose flux does not collide, a code that the kind allows
        // elsewhere is still refused unless it is ContactFree.
        if (!ContactPossible(state.ParticleKind, pool.Contact[k]) ||
            (flux && !FluxCollides(state.ParticleKind) && pool.Contact[k] != ContactFree))
            return where("a contact code that this particle cannot give");
        // Compared exactly, without a tolerance: the values are stored bit for bit, so an
        // unchanged one comes back equal. A NaN differs from everything and is refused here too.
        if (pool.Z[k] != depth || pool.Theta[k] != std::numbers::pi / 2 || pool.VZ[k] != 0)
            return where("a depth or polar angle that no scene gives");
    }
    return std::nullopt;
}

// Why the scene in `state` cannot come from a scene setup and cycles, or
// nothing. The counts were checked while reading.
std::optional<std::string> CheckScene(const SimulationState& state, const TParameterTexts& texts)
{
    // Comes first because the later checks pass the kind on to LayOutBodies, ContactPossible and
    // FluxCollides.
    if (state.ParticleKind < KindPositron || state.ParticleKind > KindProton)
        return "particle kind " + std::to_string(state.ParticleKind) + " is not 1 to 4";
    // Written so that a NaN fails.
    if (!DiameterWithinLimits(state.Diameter))
        return "the diameter is outside " + FloatToText(MinimumDiameter, '.') + " to " +
               FloatToText(MaximumDiameter, '.');
    // The limits are fractions of the diameter, so they mean something only after the diameter has
    // passed its own check.
    if (!StepWithinLimits(state.Step, state.Diameter))
        return "the step is outside diameter/" + FloatToText(StepMinimumPart, '.') +
               " to diameter/" + FloatToText(StepMaximumPart, '.');
    // Rebuilt with the default separator '.', so the texts handed to EncodeStateContent must use
    // the point: a fraction written with a comma is refused when the file is read back.
    if (texts != ParameterTextsOf(state))
        return std::string("the parameter texts do not match the parameters");

    // The body geometry is the one the layout gives for the kind; anchors the
    // kind does not use are carried along as they are, and must be numbers.
    const auto laidOut = std::make_unique<SimulationState>(state);
    // Works on a copy that starts with the file's values, so an anchor that the layout does not
    // set is compared with itself and passes, unless it is NaN, which is unequal even to itself.
    // The copy is on the heap because a state is several megabytes.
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
    // Only the parity is tested; Random.State is accepted with any value.
    if ((state.Random.Increment & 1u) == 0)
        return std::string("the random source's increment is even");

    if (auto problem = CheckPoints(state, state.GranulePool, state.FreeCount, false))
        return problem;
    return CheckPoints(state, state.FluxPool, state.FluxCount, true);
}

// Marks errors found after the CRC-32 has matched: the bytes agree with their checksum, but the
// values do not fit together or do not fit this program.
std::string Inconsistent(const std::string& what)
{
    return "inconsistent content: " + what;
}

// Reads the content after the header, of format `version`, into `run`, up to
// the packed field picture, which `packedField` is left to view; a reason
// when it fails.
std::optional<std::string> ReadContent(std::string_view content, uint32_t version, TSavedRun& run,
                                       std::string_view& packedField)
{
    // Values go straight into the run as they are read, so a failure leaves it partly filled and
    // the caller must drop it. The world constants must already be set, because the field size in
    // the file is compared with them.
    SimulationState& state = *run.State;
    TReader reader(content);
    const std::string truncated = Inconsistent("it ends early");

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

    // The || chain reads from left to right and stops at the first value that is missing, so the
    // order of the calls is the file's order and must match EncodeStateContent.
    if (!reader.Get(run.Seed) || !reader.Get(state.ParticleKind) || !reader.Get(state.Diameter) ||
        !reader.Get(state.Step) || !reader.Get(state.FreeCount) || !reader.Get(state.FluxCount) ||
        !reader.Get(state.TotalCount))
        return truncated;
    // The counts decide how much is read next: checked before anything else.
    if (!FluxWithinLimits(state.FluxCount))
        return Inconsistent("a flux of " + std::to_string(state.FluxCount) +
                            ", not a multiple of " + std::to_string(FluxMultiple) + " from 0 to " +
                            std::to_string(MaximumFlux));
    // Follows the flux check because the largest allowed number of free granules depends on the
    // flux. Both counts must pass before GetPool uses them as array lengths.
    if (!FreeWithinLimits(state.FreeCount, state.FluxCount))
        return Inconsistent(std::to_string(state.FreeCount) + " free granules, not " +
                            std::to_string(MinimumFree) + " to " +
                            std::to_string(MaximumFree(state.FluxCount)));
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
    // The defaults for version 1, replaced below when the version is 2 or more. The version test
    // is needed because in a version 1 file the random source follows here directly, and reading
    // the two extra values would shift everything after them.
    run.Cycles = state.CycleCount;
    run.Arithmetic = 1;
    if (version >= 2 && (!reader.Get(run.Cycles) || !reader.Get(run.Arithmetic)))
        return truncated;
    // A later arithmetic than this program's: continuing the run here would
    // quietly go back to an older one.
    if (run.Arithmetic < 1 || run.Arithmetic > ArithmeticVersion)
        return Inconsistent("arithmetic " + std::to_string(run.Arithmetic) +
                            "; this program computes with arithmetic " +
                            std::to_string(ArithmeticVersion));
    if (!reader.Get(state.Random.State) || !reader.Get(state.Random.Increment))
        return truncated;
    if (!GetPool(reader, state.GranulePool, state.FreeCount) ||
        !GetPool(reader, state.FluxPool, state.FluxCount))
        return truncated;

    uint32_t packedSize = 0;
    // The picture stays packed and is not copied: `packedField` points into the caller's bytes.
    // Its stored length is checked against what is left before the view is made.
    if (!reader.Get(packedSize) || !reader.GetBytes(packedField, packedSize))
        return truncated;
    // The header's content size has already matched, so bytes left here mean that the sizes inside
    // the content do not add up.
    if (!reader.AtEnd())
        return Inconsistent("bytes left after the field picture");
    return std::nullopt;
}

// Why the content of `run`, read in full, cannot come from a run, or nothing.
std::optional<std::string> CheckContent(TSavedRun& run)
{
    SimulationState& state = *run.State;
    // Runs before the cycle check, which relies on CycleCount having been found not negative.
    if (auto problem = CheckScene(state, run.Texts))
        return Inconsistent(*problem);
    // CycleCount is the total modulo 2^31: with 2147483653 cycles it must be 5. The sign is tested
    // separately because a total of -2147483648 also leaves the remainder 0 and would match a
    // CycleCount of 0.
    if (run.Cycles < 0 || run.Cycles % CycleCountWrap != state.CycleCount)
        return Inconsistent(std::to_string(run.Cycles) + " cycles, which CycleCount " +
                            std::to_string(state.CycleCount) + " does not match");
    // The flags that go with the kind are not stored in the file, so they are set from it here,
    // once the kind is known to be valid.
    ChooseParticle(state, state.ParticleKind);
    return std::nullopt;
}

// Does no bounds check: the caller must have made sure that the whole header is there. The copy
// allows any alignment of `bytes`.
template <class T> T ReadHeaderValue(std::string_view bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

TParameterTexts ParameterTextsOf(const SimulationState& state, char decimalSeparator)
{
    return {IntToText(state.FreeCount), IntToText(state.FluxCount),
            FloatToText(state.Diameter, decimalSeparator),
            FloatToText(state.Step, decimalSeparator)};
}

std::size_t FieldPictureBytes(const SimulationState& state)
{
    // Each factor is widened before multiplying, so the product is formed in size_t. A field of
    // 1000 x 1000 at three bytes a pixel gives 3000000.
    return static_cast<std::size_t>(state.FieldWidth) *
           static_cast<std::size_t>(state.FieldHeight) * TRaster::BytesPerPixel;
}

// The order and types of these writes are the format, and ReadContent repeats them step by step. A
// value added, removed or moved needs a higher StateFormatVersion and a branch on the version
// there, as for the two values that version 2 added.
std::string EncodeStateContent(const SimulationState& state, const TParameterTexts& texts,
                               uint64_t seed, int64_t cycles)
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
    // These two values are the ones that a version 1 file lacks. Their place before the random
    // source is where ReadContent looks for them.
    content.Put(cycles);
    content.Put(ArithmeticVersion);
    content.Put(state.Random.State);
    content.Put(state.Random.Increment);
    PutPool(content, state.GranulePool, state.FreeCount);
    PutPool(content, state.FluxPool, state.FluxCount);
    // The move is needed to avoid a copy: returning a member of a local object does not move it by
    // itself.
    return std::move(content.Bytes);
}

std::string EncodeStateFile(std::string content, std::string_view packedField)
{
    TWriter packed;
    packed.Bytes = std::move(content);
    // The picture's length and bytes are joined to the content first, so that the size and the
    // CRC-32 in the header cover them too. With 1000 bytes of content and a picture of 500, the
    // header gives 1504 and the file has 1532 bytes.
    packed.Put(static_cast<uint32_t>(packedField.size()));
    packed.Bytes += packedField;

    TWriter file;
    file.Bytes = Magic;
    file.Put(StateFormatVersion);
    file.Put(ByteOrderMark);
    file.Put(static_cast<uint64_t>(packed.Bytes.size()));
    file.Put(Crc32(packed.Bytes));
    file.Bytes += packed.Bytes;
    return std::move(file.Bytes);
}

std::optional<TPackedRun> ReadPackedRun(std::string_view bytes, std::string& error)
{
    // substr stops at the end of a short input, so a file cut inside the magic text, such as
    // "ORL", matches as far as it goes and is reported as truncated below. An empty input would
    // match as well and is therefore refused by its own test.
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
    const auto version = ReadHeaderValue<uint32_t>(bytes, Magic.size());
    const auto mark = ReadHeaderValue<uint32_t>(bytes, Magic.size() + 4);
    const auto contentSize = ReadHeaderValue<uint64_t>(bytes, Magic.size() + 8);
    const auto crc = ReadHeaderValue<uint32_t>(bytes, Magic.size() + 16);
    // The byte order is judged before the version and sizes, which are meaningless when swapped:
    // version 2 would read as 33554432 and give a misleading message.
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
    // Tested before the comparison with the real size, so that HeaderSize + contentSize in the
    // next message cannot wrap around. The limit is 64 * 2^20 = 67108864 bytes.
    if (contentSize > MaximumStateFileSize)
    {
        error = "damaged: its header gives a content of " + std::to_string(contentSize) +
                " bytes, more than any state holds";
        return std::nullopt;
    }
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
    // Checked before any of the content is interpreted, so that accidental damage is reported as
    // such and not as some odd value inside.
    if (Crc32(content) != crc)
    {
        error = "damaged: the CRC-32 of its content does not match";
        return std::nullopt;
    }

    TPackedRun packed;
    packed.Run.State = std::make_unique<SimulationState>();
    // Must come before ReadContent, which checks the file's field size against FieldWidth and
    // FieldHeight.
    SetWorldConstants(*packed.Run.State);
    if (auto problem = ReadContent(content, version, packed.Run, packed.PackedField))
    {
        error = *problem;
        return std::nullopt;
    }
    // PackedField still views `bytes`, so the caller must keep the file's bytes until the picture
    // has been unpacked.
    return packed;
}

std::optional<TSavedRun> UnpackedRun(TPackedRun&& packed, std::optional<TRaster> field,
                                     std::string& error)
{
    TSavedRun& run = packed.Run;
    const SimulationState& state = *run.State;
    // The caller does the unpacking and passes nothing when it failed; that case and a picture of
    // the wrong size get the same message.
    if (!field || field->Width() != state.FieldWidth || field->Height() != state.FieldHeight)
    {
        error = Inconsistent("the field picture does not unpack to " +
                             std::to_string(state.FieldWidth) + " x " +
                             std::to_string(state.FieldHeight) + " pixels");
        return std::nullopt;
    }
    // Moved in before the last checks, so on failure `packed` has lost nothing but is not usable
    // either: the caller gets no run and should discard it.
    run.Field = std::move(*field);
    if (auto problem = CheckContent(run))
    {
        error = *problem;
        return std::nullopt;
    }
    // `run` is a reference into `packed`, so the move has to be spelled out; a copy is impossible
    // because the state is held by a unique_ptr.
    return std::move(run);
}

std::string ArithmeticChangeNote(const TSavedRun& run)
{
    // ReadContent refuses an arithmetic later than this program's, so for a run read from a file a
    // difference here means an earlier one.
    if (run.Arithmetic == ArithmeticVersion)
        return {};
    return "saved in arithmetic " + std::to_string(run.Arithmetic) +
           "; the run continues in arithmetic " + std::to_string(ArithmeticVersion) +
           ", so from here on its results differ from those of the program that saved it";
}

void RestoreRunState(const TSavedRun& run, SimulationState& state)
{
    // Set aside first because the assignment below replaces the whole state, including these two
    // fields, which belong to the running program and not to the saved run.
    const double startTime = state.StartTime;
    const int32_t elapsedSeconds = state.ElapsedSeconds;
    // A full copy, so `run` stays intact and can be restored again. The picture, texts, seed and
    // total of cycles are not part of SimulationState; the caller takes them from `run` itself.
    state = *run.State;
    state.StartTime = startTime;
    state.ElapsedSeconds = elapsedSeconds;
    state.Running = false;
}

} // namespace orlith
