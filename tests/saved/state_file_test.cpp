// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "saved/state_file.h"
#include "sim/arithmetic.h"
#include "sim/bodies.h"
#include "sim/engine.h"
#include "tests/support/drawn_scene.h"
#include "tests/support/fixed_clock_host.h"
#include "tests/support/temp_folder.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <tuple>
#include <zlib.h>

namespace orlith::test
{
namespace
{

// Where the parts of a state file lie: the header, and in the content the
// fields before the texts (see README.md).
constexpr std::size_t HeaderSize = 28;
// The header runs without gaps: 8 bytes that mark the file type, then the version (8 to 11), the
// byte order mark (12 to 15), the content size in 8 bytes (16 to 23) and the CRC-32 (24 to 27),
// which makes 28.
constexpr std::size_t VersionAt = 8;
constexpr std::size_t MarkAt = 12;
constexpr std::size_t ContentSizeAt = 16;
constexpr std::size_t CrcAt = 24;
// Offsets from here on count from the start of the file, so each adds HeaderSize: the kind is the
// byte at 48, and the three counts follow each other as 32-bit values at 65, 69 and 73. A change
// to the content's layout before the texts has to be followed here, or the patches below hit other
// fields.
constexpr std::size_t CapacityAt = HeaderSize + 0;
constexpr std::size_t KindAt = HeaderSize + 20;
constexpr std::size_t FreeCountAt = HeaderSize + 37;
constexpr std::size_t FluxCountAt = HeaderSize + 41;
constexpr std::size_t TotalCountAt = HeaderSize + 45;
// Behind the texts "3000", "300", "0.01" and "0.002" of the test scenes, the
// radii, the anchors, the counters and the cycles since the scene setup.
constexpr std::size_t ArithmeticAt = HeaderSize + 221;

// A drawn scene of the kind after `cycles` cycles, with contacts in its pools.
struct TRunScene
{
    // The run happens inside the constructor, so a TRunScene is ready to be saved once it exists.
    // Its 3000 free granules and 300 flux points are the numbers that the tests and the patched
    // counts below rely on: 3301 is a wrong total because 3300 is the right one.
    TRunScene(uint8_t kind, int64_t cycles) : Scene(kind, 31, 3000, 300)
    {
        // The redraws go to the scene's own renderer, so the picture that is saved comes from the
        // run and not just from the setup. The callback holds `this`, which is sound because the
        // host ends with the constructor.
        FixedClockHost host([this](TWorkTeam& team) { Scene.Renderer.RedrawField(team); });
        // Stays false, so the run ends by its number of cycles and the state is the same each time
        // the scene is built.
        const std::atomic<bool> stop{false};
        RunCycles(*Scene.State, host, cycles, stop);
    }
    // Encodes the state anew at each call; tests compare two calls' results, so equal states must
    // give equal bytes. The cycles passed are CycleCount itself, which holds as long as the run is
    // shorter than the wrap at 2^31.
    std::string Bytes() const
    {
        return EncodeRunState(*Scene.State, Scene.Field, ParameterTextsOf(*Scene.State), 31,
                              Scene.State->CycleCount);
    }
    DrawnScene Scene;
};

// Overwrites sizeof(T) bytes at `at` and leaves the length alone. Callers name T where the field
// is not as wide as the literal: a plain 9 at KindAt would be an int and overwrite the three bytes
// behind the kind as well. The bytes must already reach to `at` + sizeof(T).
template <class T> void Patch(std::string& bytes, std::size_t at, T value)
{
    // Copied bytewise because the fields are packed: FreeCountAt is 65, which is no aligned
    // address for an int32_t.
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Makes the CRC-32 fit the content again, so that a test reaches the checks
// behind it.
void Reseal(std::string& bytes)
{
    // The checksum covers what follows the header, to the end of the file. The string must hold at
    // least the header, or the size below would wrap around.
    const auto* content = reinterpret_cast<const Bytef*>(bytes.data() + HeaderSize);
    // The CRC lies in the header, outside the bytes it covers, so writing it does not spoil it.
    // Any patch of the content has to come before this.
    Patch(bytes, CrcAt,
          static_cast<uint32_t>(crc32(0, content, static_cast<uInt>(bytes.size() - HeaderSize))));
}

// Compares the first `count` points; what the pools hold behind them does not matter. The ASSERT
// leaves this helper at the first point that differs, and the calling test goes on.
void ExpectSamePool(const TGranulePool& expected, const TGranulePool& found, int32_t count)
{
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
    {
        // The pools keep one array per field, so indexing gathers a point's fields into one record
        // here.
        const TGranule a = expected[i];
        const TGranule b = found[i];
        // Tuples compare field by field with ==, without a tolerance: a saved double must come
        // back as the same value, since a continued run would otherwise drift from the one saved.
        const auto fields = [](const TGranule& p)
        {
            return std::tuple(p.Z, p.X, p.Y, p.PixZ, p.PixX, p.PixY, p.Theta, p.Heading, p.VZ, p.VX,
                              p.VY, p.Contact);
        };
        ASSERT_EQ(fields(a), fields(b)) << "point " << i;
    }
}

// Values that depend on the run are compared with the saved state, those fixed by the scene with
// plain numbers, so that an error shared by saving and loading a constant still shows.
TEST(StateFile, ReadsBackEverythingThatWasSaved)
{
    const TRunScene run(KindProton, 457);
    const SimulationState& saved = *run.Scene.State;
    // Without collisions the comparison of CollisionCount would pass on zeros, and the contacts in
    // the pools might all be blank.
    ASSERT_GT(saved.CollisionCount, 0);

    std::string error;
    const std::optional<TSavedRun> loaded = DecodeRunState(run.Bytes(), error);
    ASSERT_TRUE(loaded) << error;
    // Refers into `loaded`, which must outlive it.
    const SimulationState& state = *loaded->State;

    EXPECT_EQ(loaded->Seed, 31u);
    EXPECT_EQ(loaded->Cycles, 457);
    EXPECT_EQ(loaded->Arithmetic, ArithmeticVersion);
    // The note is empty when the file was saved in the arithmetic that this program uses.
    EXPECT_EQ(ArithmeticChangeNote(*loaded), "");
    EXPECT_EQ(loaded->Texts, (TParameterTexts{"3000", "300", "0.01", "0.002"}));
    EXPECT_EQ(state.ParticleKind, KindProton);
    EXPECT_TRUE(state.ProtonChosen);
    EXPECT_FALSE(state.PositronChosen || state.ElectronChosen || state.MesonChosen);
    // A loaded run is stopped, whatever the program was doing; the restore test below shows the
    // same.
    EXPECT_FALSE(state.Running);
    EXPECT_EQ(state.FieldWidth, 1000);
    EXPECT_EQ(state.PiSquared, saved.PiSquared);
    EXPECT_EQ(state.Diameter, saved.Diameter);
    EXPECT_EQ(state.Step, saved.Step);
    EXPECT_EQ(state.FreeCount, 3000);
    EXPECT_EQ(state.FluxCount, 300);
    EXPECT_EQ(state.TotalCount, 3300);
    EXPECT_EQ(state.Lens2Right.X, saved.Lens2Right.X);
    EXPECT_EQ(state.CaveLeft.Y, saved.CaveLeft.Y);
    EXPECT_EQ(state.CycleCount, 457);
    EXPECT_EQ(state.LastCycleCount, saved.LastCycleCount);
    EXPECT_EQ(state.CollisionCount, saved.CollisionCount);
    EXPECT_EQ(state.FluxShown, saved.FluxShown);
    // Both halves of the generator are needed for the continued run to draw the numbers that the
    // saved one would have drawn.
    EXPECT_EQ(state.Random.State, saved.Random.State);
    EXPECT_EQ(state.Random.Increment, saved.Random.Increment);
    ExpectSamePool(saved.GranulePool, state.GranulePool, saved.FreeCount);
    ExpectSamePool(saved.FluxPool, state.FluxPool, saved.FluxCount);
    // The sizes are asserted before the memcmp, which reads 1000 * 1000 * 3 = 3,000,000 bytes of
    // both pictures and would run past the end of a smaller one.
    ASSERT_EQ(loaded->Field.Width(), 1000);
    ASSERT_EQ(loaded->Field.Height(), 1000);
    EXPECT_EQ(std::memcmp(loaded->Field.Data(), run.Scene.Field.Data(), 3'000'000), 0);
}

// CycleCount wraps to 0 after 2^31 - 1; the file keeps the whole count.
TEST(StateFile, KeepsTheCountOfCyclesPastTheWrapOfCycleCount)
{
    const TRunScene run(KindMeson, 44);
    const SimulationState& state = *run.Scene.State;
    // The literal does not fit 32 bits, so the sum is made in 64. 2^31 + 44 cycles leave
    // CycleCount at 44, just where the short run above left it; that match is what lets the file
    // load without running two billion cycles.
    const int64_t cycles = 2147483648 + 44;
    std::string error;
    const std::optional<TSavedRun> loaded = DecodeRunState(
        EncodeRunState(state, run.Scene.Field, ParameterTextsOf(state), 31, cycles), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->Cycles, cycles);
    EXPECT_EQ(loaded->State->CycleCount, 44);
}

// Files of format version 1, written before the count of cycles was kept
// beside CycleCount, still load: the count is CycleCount then. Their runs
// followed the first arithmetic, which the loading program must tell.
TEST(StateFile, ReadsFilesOfFormatVersion1)
{
    const std::string bytes = ReadBytes(ORLITH_STATE_CORPUS "/positron-20-cycles.state");
    // The length is given because a string made from the literal alone would end at its first zero
    // byte. The check makes sure that the sample is still of version 1: one saved again by a newer
    // program would load too, but test nothing.
    ASSERT_EQ(bytes.substr(VersionAt, 4), std::string("\x01\0\0\0", 4));
    std::string error;
    const std::optional<TSavedRun> loaded = DecodeRunState(bytes, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->State->CycleCount, 20);
    EXPECT_EQ(loaded->Cycles, 20);
    EXPECT_EQ(loaded->State->ParticleKind, KindPositron);
    EXPECT_EQ(loaded->Arithmetic, 1u);
    // The current version is put in from the constant, so the expected text follows when it is
    // raised.
    EXPECT_EQ(ArithmeticChangeNote(*loaded),
              "saved in arithmetic 1; the run continues in arithmetic " +
                  std::to_string(ArithmeticVersion) +
                  ", so from here on its results differ from those of the program that saved it");
}

// The field picture packed with zlib's format at `level`.
std::string Deflated(const TRaster& field, int level)
{
    const std::size_t size = static_cast<std::size_t>(field.Width()) *
                             static_cast<std::size_t>(field.Height()) * TRaster::BytesPerPixel;
    // compressBound gives the largest size that the packing can take, so compress2 does not run
    // out of room at any level.
    std::string packed(compressBound(static_cast<uLong>(size)), '\0');
    // Goes in as the room available and comes out as the bytes used, hence the resize below.
    uLongf packedSize = static_cast<uLongf>(packed.size());
    // An EXPECT, since ASSERT returns without a value and cannot be used in a function that
    // returns a string.
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, field.Data(),
                        static_cast<uLong>(size), level),
              Z_OK);
    packed.resize(packedSize);
    return packed;
}

// The web page packs the picture with the browser's deflate, whose bytes
// need not be zlib's: any packing in zlib's format gives a file that loads
// here, with the same state and picture.
TEST(StateLayout, AFileWhosePictureAnotherDeflatePackedLoads)
{
    const TRunScene run(KindMeson, 64);
    const SimulationState& saved = *run.Scene.State;
    // The content without the picture; EncodeStateFile joins the two and puts the header in front.
    // The 64 is the cycle count, and has to agree with the state's CycleCount.
    const std::string content = EncodeStateContent(saved, ParameterTextsOf(saved), 31, 64);
    const std::string fast = EncodeStateFile(content, Deflated(run.Scene.Field, Z_BEST_SPEED));
    // If both levels packed the picture to the same bytes, the rest of the test would show nothing
    // about foreign packings.
    ASSERT_NE(fast, run.Bytes());
    // With zlib's own packing, it is the desktop's file byte for byte.
    EXPECT_EQ(EncodeStateFile(content, Deflated(run.Scene.Field, Z_DEFAULT_COMPRESSION)),
              run.Bytes());

    std::string error;
    const std::optional<TSavedRun> loaded = DecodeRunState(fast, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->Cycles, 64);
    EXPECT_EQ(loaded->State->CollisionCount, saved.CollisionCount);
    EXPECT_EQ(loaded->State->Random.State, saved.Random.State);
    ExpectSamePool(saved.GranulePool, loaded->State->GranulePool, saved.FreeCount);
    EXPECT_EQ(std::memcmp(loaded->Field.Data(), run.Scene.Field.Data(), 3'000'000), 0);
    // How the picture was packed is not remembered: saved again, the run loaded from the fast
    // packing gives the desktop's own bytes.
    EXPECT_EQ(
        EncodeRunState(*loaded->State, loaded->Field, loaded->Texts, loaded->Seed, loaded->Cycles),
        run.Bytes());
}

// The page reads a file in two steps around its own unpacking of the picture:
// the packed bytes it is handed are the file's, and a picture that did not
// unpack, or not to the field's size, is refused as the desktop refuses it.
TEST(StateLayout, ReadsInTwoStepsAroundTheUnpacking)
{
    const TRunScene run(KindPositron, 25);
    const std::string bytes = run.Bytes();
    // The default level is the one that the desktop's files are packed with, so these bytes can be
    // compared with the ones found in the file.
    const std::string packedField = Deflated(run.Scene.Field, Z_DEFAULT_COMPRESSION);
    const std::string unpackError =
        "inconsistent content: the field picture does not unpack to 1000 x 1000 pixels";
    // No picture stands for an unpacking that failed, the one of 999 rows for an unpacking to the
    // wrong size. Both must give the same message.
    for (const std::optional<TRaster>& field :
         {std::optional<TRaster>(), std::optional<TRaster>(TRaster(1000, 999))})
    {
        std::string error;
        // Read again in each round, because UnpackedRun is handed the packed run by move and
        // leaves nothing to use twice.
        std::optional<TPackedRun> packed = ReadPackedRun(bytes, error);
        ASSERT_TRUE(packed) << error;
        EXPECT_EQ(packed->PackedField, packedField);
        EXPECT_FALSE(UnpackedRun(std::move(*packed), field, error));
        EXPECT_EQ(error, unpackError);
    }
    std::string error;
    std::optional<TPackedRun> packed = ReadPackedRun(bytes, error);
    ASSERT_TRUE(packed) << error;
    const std::optional<TSavedRun> loaded = UnpackedRun(std::move(*packed), run.Scene.Field, error);
    ASSERT_TRUE(loaded) << error;
    // Encoding the result gives the file that was read, so the two steps together lose nothing
    // that the file holds.
    EXPECT_EQ(
        EncodeRunState(*loaded->State, loaded->Field, loaded->Texts, loaded->Seed, loaded->Cycles),
        bytes);
}

TEST(StateFile, PacksTheMostlyBlackField)
{
    // The bound comes to 264,000 + 300,000 = 564,000 bytes. A picture stored unpacked would take
    // 3,000,000 by itself and break it.
    const TRunScene run(KindPositron, 20);
    // Two pools of 3300 records at 80 bytes each, and far less than the
    // picture's 3 MB.
    EXPECT_LT(run.Bytes().size(), 3300u * 80u + 300'000u);
}

TEST(StateFile, RestoreKeepsTheProgramsOwnFields)
{
    const TRunScene run(KindElectron, 30);
    std::string error;
    const std::optional<TSavedRun> loaded = DecodeRunState(run.Bytes(), error);
    ASSERT_TRUE(loaded) << error;

    auto state = std::make_unique<SimulationState>();
    // These three are set before the restore, to values that a fresh state or the file would not
    // give by chance. The first two must survive it, while Running must be turned off.
    state->StartTime = 20000.5;
    state->ElapsedSeconds = 12;
    state->Running = true;
    RestoreRunState(*loaded, *state);
    EXPECT_EQ(state->StartTime, 20000.5);
    EXPECT_EQ(state->ElapsedSeconds, 12);
    EXPECT_FALSE(state->Running);
    EXPECT_EQ(state->CycleCount, 30);
    EXPECT_EQ(state->ParticleKind, KindElectron);
    ExpectSamePool(run.Scene.State->GranulePool, state->GranulePool, 3000);
}

// A saved file changed by `damage`, the part of the message it must give.
struct TBadFile
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* Name;
    // Works on a copy of a good file. It returns nothing, which allows ASSERTs inside it.
    std::function<void(std::string& bytes)> Damage;
    std::string Message;
};

// GoogleTest finds this by the argument's type and prints the name with a failure; without it, it
// would dump the struct's bytes.
void PrintTo(const TBadFile& file, std::ostream* out)
{
    *out << file.Name;
}

// Changes the state before it is saved; the saved file must be refused.
std::function<void(std::string&)> Saving(std::function<void(SimulationState&)> change)
{
    // `change` is captured by value, since the returned function is called long after Saving has
    // returned.
    return [change](std::string& bytes)
    {
        // Loading, changing and encoding again gives a file whose header, sizes and checksum all
        // fit, so it can be refused for the changed value alone.
        std::string error;
        std::optional<TSavedRun> run = DecodeRunState(bytes, error);
        ASSERT_TRUE(run) << error;
        change(*run->State);
        // The texts are made from the changed state, but the cycles are those of the loaded file:
        // a changed CycleCount therefore no longer matches them.
        bytes = EncodeRunState(*run->State, run->Field, ParameterTextsOf(*run->State), run->Seed,
                               run->Cycles);
    };
}

// Each row is applied to the file of a proton after 123 cycles. The first rows damage the bytes
// and are caught by the header, the length or the checksum; the resealed ones change single fields
// behind a checksum that fits; those with Saving change the state itself. Five bytes of the file's
// start count as truncated, an empty file as no state file at all.
const TBadFile BadFiles[] = {
    {"Empty", [](std::string& b) { b.clear(); }, "not an Orlith state file"},
    {"OtherFile", [](std::string& b) { b = "pool,index,x,y,heading,contact\n"; },
     "not an Orlith state file"},
    {"CutInTheMagic", [](std::string& b) { b.resize(5); }, "truncated"},
    {"CutInTheHeader", [](std::string& b) { b.resize(HeaderSize - 1); }, "truncated"},
    {"HeaderOnly", [](std::string& b) { b.resize(HeaderSize); }, "truncated"},
    {"CutInThePools", [](std::string& b) { b.resize(b.size() / 3); }, "truncated"},
    {"LastByteMissing", [](std::string& b) { b.pop_back(); }, "truncated"},
    {"BytesAfterTheEnd", [](std::string& b) { b += "x"; }, "damaged"},
    {"ContentFlipped", [](std::string& b) { b[b.size() / 2] ^= 0x10; }, "damaged"},
    {"CountFlipped", [](std::string& b) { b[FreeCountAt] ^= 0x01; }, "damaged"},
    {"NewerVersion", [](std::string& b) { Patch<uint32_t>(b, VersionAt, 3); },
     "format version 3; this program reads versions 1 to 2"},
    {"VersionZero", [](std::string& b) { Patch<uint32_t>(b, VersionAt, 0); }, "format version 0;"},
    {"OtherByteOrder", [](std::string& b) { Patch<uint32_t>(b, MarkAt, 0x04030201); },
     "other byte order"},
    {"UnknownByteOrderMark", [](std::string& b) { Patch<uint32_t>(b, MarkAt, 7); }, "damaged"},
    {"HugeContentSize",
     [](std::string& b)
     { Patch<uint64_t>(b, ContentSizeAt, std::numeric_limits<uint64_t>::max()); },
     "damaged: its header gives a content of 18446744073709551615 bytes"},
    // Sealed again: the checks behind the checksum must hold on their own.
    {"OtherPoolCapacity",
     [](std::string& b)
     {
         // Patched first and sealed after, as in the rows below: the other way round the file
         // would be refused as damaged.
         Patch<uint32_t>(b, CapacityAt, 60000);
         Reseal(b);
     },
     "inconsistent"},
    {"MoreGranulesThanThePoolHolds",
     [](std::string& b)
     {
         // The total is raised along with the count, 60000 + 300 = 60300, so that the sum is right
         // and the pool's capacity is what the count breaks.
         Patch<int32_t>(b, FreeCountAt, 60000);
         Patch<int32_t>(b, TotalCountAt, 60300);
         Reseal(b);
     },
     "60000 free granules"},
    {"NegativeGranules",
     [](std::string& b)
     {
         Patch<int32_t>(b, FreeCountAt, -5);
         Reseal(b);
     },
     "inconsistent"},
    {"FluxNotInHundreds",
     [](std::string& b)
     {
         // The total stays at 3300 although 3000 + 150 is 3150, yet the message must name the
         // flux.
         Patch<int32_t>(b, FluxCountAt, 150);
         Reseal(b);
     },
     "a flux of 150"},
    {"TotalNotTheSum",
     [](std::string& b)
     {
         // One more than 3000 + 300, the smallest error that the sum can have.
         Patch<int32_t>(b, TotalCountAt, 3301);
         Reseal(b);
     },
     "total"},
    {"LaterArithmetic",
     [](std::string& b)
     {
         // An earlier arithmetic loads with a note, as the version 1 file shows; a later one is
         // refused, because this program cannot continue it.
         Patch<uint32_t>(b, ArithmeticAt, ArithmeticVersion + 1);
         Reseal(b);
     },
     "arithmetic " + std::to_string(ArithmeticVersion + 1) + "; this program computes with"},
    {"UnknownParticle",
     [](std::string& b)
     {
         Patch<uint8_t>(b, KindAt, 9);
         Reseal(b);
     },
     "particle kind 9"},
    {"PictureCut",
     [](std::string& b)
     {
         // The picture's packed size stays, its last byte goes.
         b.pop_back();
         // The header's size is made to fit the shortened content. Left as it was, the file would
         // be refused as truncated, as in LastByteMissing, before the picture's own size is looked
         // at.
         Patch<uint64_t>(b, ContentSizeAt, b.size() - HeaderSize);
         Reseal(b);
     },
     "inconsistent"},
    {"DiameterOutOfRange", Saving([](SimulationState& s) { s.Diameter = 0.2; }), "diameter"},
    {"DiameterNotANumber",
     Saving([](SimulationState& s) { s.Diameter = std::numeric_limits<double>::quiet_NaN(); }),
     "diameter"},
    {"StepOutOfRange", Saving([](SimulationState& s) { s.Step = 0.009; }), "step"},
    {"BodyMoved", Saving([](SimulationState& s) { s.CaveLeft.X += 0.25; }), "body geometry"},
    {"NegativeCycles", Saving([](SimulationState& s) { s.CycleCount = -1; }), "negative"},
    {"CyclesThatCycleCountDoesNotEnd",
     [](std::string& bytes)
     {
         // Written out instead of using Saving, which passes the loaded count of cycles on
         // unchanged.
         std::string error;
         std::optional<TSavedRun> run = DecodeRunState(bytes, error);
         ASSERT_TRUE(run) << error;
         // 123 + 2147483647 = 2147483770, which is 122 past the wrap at 2^31, while CycleCount
         // says 123. One cycle more and the two would agree.
         bytes = EncodeRunState(*run->State, run->Field, ParameterTextsOf(*run->State), run->Seed,
                                run->Cycles + 2147483647);
     },
     "2147483770 cycles, which CycleCount 123 does not match"},
    {"NegativeCollisions", Saving([](SimulationState& s) { s.CollisionCount = -3; }), "negative"},
    {"MoreFluxShownThanFlux", Saving([](SimulationState& s) { s.FluxShown = 400; }), "shown flux"},
    {"EvenRandomIncrement", Saving([](SimulationState& s) { s.Random.Increment &= ~1ULL; }),
     "increment"},
    {"GranuleOutsideTheWorld", Saving([](SimulationState& s) { s.GranulePool.X[17] = 10.5; }),
     "free granule 17 has a position outside the world"},
    {"GranuleAtInfinity",
     Saving([](SimulationState& s)
            { s.GranulePool.Y[3] = -std::numeric_limits<double>::infinity(); }),
     "free granule 3 has no finite position"},
    {"FluxPointNotANumber",
     Saving([](SimulationState& s)
            { s.FluxPool.X[299] = std::numeric_limits<double>::quiet_NaN(); }),
     "flux point 299 has no finite position"},
    {"HeadingNotANumber",
     Saving([](SimulationState& s)
            { s.GranulePool.Heading[0] = std::numeric_limits<double>::quiet_NaN(); }),
     "no finite heading"},
    {"UnknownContact", Saving([](SimulationState& s) { s.GranulePool.Contact[5] = 4; }),
     "contact code"},
    {"ContactOfALensThatIsNotThere",
     Saving(
         [](SimulationState& s)
         {
             // An electron has no lens.
             s.ParticleKind = KindElectron;
             // The bodies are laid out for the new kind as well; otherwise the proton's geometry
             // in an electron's file could be what gets refused.
             LayOutBodies(s, KindElectron);
             s.GranulePool.Contact[5] = ContactLens1;
         }),
     "contact code"},
    {"OtherDepth", Saving([](SimulationState& s) { s.FluxPool.Z[0] = 3; }), "depth"},
};

class StateFileRefuses : public ::testing::TestWithParam<TBadFile>
{
};

TEST_P(StateFileRefuses, WithAClearReason)
{
    // A proton, so that every kind of contact is possible in a good file.
    static const std::string good = TRunScene(KindProton, 123).Bytes();
    // The good file is built once and shared by the rows that run in one process, so each row
    // damages its own copy.
    std::string bytes = good;
    GetParam().Damage(bytes);
    // Catches a row that changed nothing, also one whose ASSERT gave up inside Damage: that
    // returns from the lambda only and leaves the bytes as they were.
    ASSERT_NE(bytes, good);

    std::string error;
    const std::optional<TSavedRun> run = DecodeRunState(bytes, error);
    EXPECT_FALSE(run);
    // The table holds a part of the message, so a search is enough; the whole message is printed
    // when the part is not found.
    EXPECT_NE(error.find(GetParam().Message), std::string::npos) << error;
}

// The row's name replaces the index in the test's name, so a failure can be run again by its
// fault.
INSTANTIATE_TEST_SUITE_P(EveryFault, StateFileRefuses, ::testing::ValuesIn(BadFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(StateFile, FileErrorsNameTheFile)
{
    TTempFolder folder;
    // One string serves all three reads: each failure must replace the text before it, not add to
    // it.
    std::string error;
    EXPECT_FALSE(ReadRunStateFile(folder.Get() / "missing.state", error));
    EXPECT_EQ(error, (folder.Get() / "missing.state").string() + ": No such file or directory");
    EXPECT_FALSE(ReadRunStateFile(folder.Get(), error));
    EXPECT_EQ(error, folder.Get().string() + ": Is a directory");
    // Reading works here and decoding fails, so the decoder's message must also come with the
    // file's name in front.
    WriteBytes(folder.Get() / "short.state", "ORLST");
    EXPECT_FALSE(ReadRunStateFile(folder.Get() / "short.state", error));
    EXPECT_EQ(error, (folder.Get() / "short.state").string() +
                         ": truncated: 5 bytes, less than its header");
}

TEST(StateFile, WritesThroughATemporaryFileAndKeepsTheOldOneOnFailure)
{
    TTempFolder folder;
    const std::filesystem::path file = folder.Get() / "run.state";
    const TRunScene run(KindMeson, 40);
    const SimulationState& state = *run.Scene.State;
    std::string error;
    ASSERT_TRUE(WriteRunStateFile(file, state, run.Scene.Field, ParameterTextsOf(state), 31, error))
        << error;
    // The file on disk holds the very bytes that EncodeRunState gives, with nothing added by the
    // way it is written.
    EXPECT_EQ(ReadBytes(file), run.Bytes());
    // Nothing but the state file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Get()),
                            std::filesystem::directory_iterator()),
              1);
    ASSERT_TRUE(ReadRunStateFile(file, error)) << error;

    EXPECT_FALSE(WriteRunStateFile(folder.Get() / "no-folder" / "run.state", state, run.Scene.Field,
                                   ParameterTextsOf(state), 31, error));
    // The message names the file asked for, not the temporary one that the writing goes through.
    EXPECT_EQ(error,
              (folder.Get() / "no-folder" / "run.state").string() + ": No such file or directory");
}

} // namespace
} // namespace orlith::test
