// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "saved/hdf5_handle.h"
#include "saved/trajectory_file.h"
#include "saved/trajectory_layout.h"
#include "sim/arithmetic.h"
#include "sim/particles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>

namespace orlith
{
namespace
{

namespace layout = trajectory;

// Samples per chunk of the step and time series: a chunk of one would cost
// more in its index than its eight bytes.
constexpr hsize_t StepChunk = 1024;
// Fast deflate: the shuffle filter before it does most of the work on the
// doubles, and a run waits for every sample.
constexpr unsigned DeflateLevel = 1;

// The reason of a failed HDF5 call: the system's text when a system call
// failed under it, HDF5's own failure otherwise.
std::string Reason(const std::string& what)
{
    // Taken before any string is built, because allocation may change errno. Create, Add and Close
    // set errno to 0 when they start, so that a value left by earlier work is not reported as
    // their failure.
    const int system = errno;
    if (system != 0)
        return what + ": " + std::strerror(system);
    return what + ": the HDF5 library reported a failure";
}

// Creation properties of `propertyClass` (groups, datasets) under which an
// object records no times, so that the same run gives the same bytes; invalid
// when the times cannot be left out.
THdf5Properties UntimedProperties(hid_t propertyClass)
{
    THdf5Properties properties(H5Pcreate(propertyClass));
    if (properties.Valid() && H5Pset_obj_track_times(properties.Get(), false) < 0)
        return THdf5Properties();
    return properties;
}

// An invalid group stands for failure at either step, so callers need to test only the returned
// handle.
THdf5Group MakeGroup(hid_t parent, const char* name)
{
    const THdf5Properties properties = UntimedProperties(H5P_GROUP_CREATE);
    if (!properties.Valid())
        return THdf5Group();
    return THdf5Group(H5Gcreate2(parent, name, H5P_DEFAULT, properties.Get(), H5P_DEFAULT));
}

// An empty `shape` makes a scalar attribute, otherwise an array of that shape. `type` serves both
// as the stored type and as the description of `value` in memory, so it must match what `value`
// points to.
bool WriteAttribute(hid_t object, const char* name, hid_t type, std::span<const hsize_t> shape,
                    const void* value)
{
    const THdf5Space space(
        shape.empty() ? H5Screate(H5S_SCALAR)
                      : H5Screate_simple(static_cast<int>(shape.size()), shape.data(), nullptr));
    if (!space.Valid())
        return false;
    const THdf5Attribute attribute(
        H5Acreate2(object, name, type, space.Get(), H5P_DEFAULT, H5P_DEFAULT));
    return attribute.Valid() && H5Awrite(attribute.Get(), type, value) >= 0;
}

// T must have the size `type` says, because HDF5 reads that many bytes from the address of
// `value`. That is why callers widen smaller values first, as WriteParameters does with the
// particle kind, using int32_t for H5T_NATIVE_INT32.
template <class T> bool WriteNumber(hid_t object, const char* name, hid_t type, T value)
{
    return WriteAttribute(object, name, type, {}, &value);
}

// UTF-8 strings of variable length, which h5py reads as str.
THdf5Type TextType()
{
    THdf5Type type(H5Tcopy(H5T_C_S1));
    if (type.Valid() &&
        (H5Tset_size(type.Get(), H5T_VARIABLE) < 0 || H5Tset_cset(type.Get(), H5T_CSET_UTF8) < 0))
        return THdf5Type();
    return type;
}

// For variable-length strings HDF5 expects an array of char pointers, which is what `texts`
// already is. `scalar` stores a single string without dimensions and presumes exactly one text;
// otherwise the attribute is an array with one entry per text.
bool WriteTexts(hid_t object, const char* name, std::span<const char* const> texts, bool scalar)
{
    const THdf5Type type = TextType();
    const std::array<hsize_t, 1> shape{texts.size()};
    return type.Valid() &&
           WriteAttribute(object, name, type.Get(),
                          scalar ? std::span<const hsize_t>() : std::span<const hsize_t>(shape),
                          texts.data());
}

bool WriteText(hid_t object, const char* name, const std::string& text)
{
    const std::array<const char*, 1> texts{text.c_str()};
    return WriteTexts(object, name, texts, true);
}

// A series growing one sample at a time: [0, sample shape...] now, unlimited
// along the samples, `chunk` samples to a chunk; compressed when `compress`.
THdf5Dataset MakeSeries(hid_t group, const char* name, hid_t type,
                        std::span<const hsize_t> sampleShape, hsize_t chunk, bool compress)
{
    // For 100 points with x and y and a chunk of 1, `now` becomes {0, 100, 2}, `most` {unlimited,
    // 100, 2} and the chunk {1, 100, 2}. An empty `sampleShape` gives a series of plain numbers
    // with rank 1. The arrays have room for at most two sample dimensions.
    std::array<hsize_t, 3> now{};
    std::array<hsize_t, 3> most{H5S_UNLIMITED};
    std::array<hsize_t, 3> chunkShape{chunk};
    for (std::size_t k = 0; k < sampleShape.size(); ++k)
        now[k + 1] = most[k + 1] = chunkShape[k + 1] = sampleShape[k];
    const int rank = static_cast<int>(sampleShape.size() + 1);
    const THdf5Space space(H5Screate_simple(rank, now.data(), most.data()));
    const THdf5Properties properties = UntimedProperties(H5P_DATASET_CREATE);
    // HDF5 lets a dataset grow only when it is chunked, and the filters below also work chunk by
    // chunk.
    if (!space.Valid() || !properties.Valid() ||
        H5Pset_chunk(properties.Get(), rank, chunkShape.data()) < 0)
        return THdf5Dataset();
    // Filters run in the order they are added, so shuffle has to come before deflate.
    if (compress && (H5Pset_shuffle(properties.Get()) < 0 ||
                     H5Pset_deflate(properties.Get(), DeflateLevel) < 0))
        return THdf5Dataset();
    return THdf5Dataset(
        H5Dcreate2(group, name, type, space.Get(), H5P_DEFAULT, properties.Get(), H5P_DEFAULT));
}

// Writes `sample` as sample number `index` of `series`, growing it by one.
bool AppendSample(hid_t series, hsize_t index, hid_t memoryType, const void* sample)
{
    const THdf5Space before(H5Dget_space(series));
    // The sample's own dimensions are taken from the dataset, so the caller passes just the data,
    // which must hold one full sample of that shape.
    std::array<hsize_t, 3> size{};
    const int rank =
        before.Valid() ? H5Sget_simple_extent_dims(before.Get(), size.data(), nullptr) : -1;
    if (rank < 1 || rank > 3)
        return false;
    // The new length follows from `index`, not from the current length, so the caller has to count
    // the samples. With index 4 on a {4, 100, 2} series the size becomes {5, 100, 2}, the start
    // {4, 0, 0} and the count {1, 100, 2}.
    size[0] = index + 1;
    if (H5Dset_extent(series, size.data()) < 0)
        return false;
    // Fetched again after the extension: `before` still describes the old size, in which row
    // `index` does not exist.
    const THdf5Space file(H5Dget_space(series));
    std::array<hsize_t, 3> start{index};
    std::array<hsize_t, 3> count = size;
    count[0] = 1;
    // Describes `sample` as one contiguous block with as many elements as the selection in the
    // file, which H5Dwrite requires.
    const THdf5Space memory(H5Screate_simple(rank, count.data(), nullptr));
    return file.Valid() && memory.Valid() &&
           H5Sselect_hyperslab(file.Get(), H5S_SELECT_SET, start.data(), nullptr, count.data(),
                               nullptr) >= 0 &&
           H5Dwrite(series, memoryType, memory.Get(), file.Get(), H5P_DEFAULT, sample) >= 0;
}

// Writes the format's version as a pair of integers and the author and creator groups. The reader
// takes the creator's name and version back from here.
bool WriteH5mdGroup(hid_t file, const TTrajectoryRun& run)
{
    const THdf5Group h5md = MakeGroup(file, layout::H5mdGroup);
    const std::array<int32_t, 2> version{1, 1};
    const std::array<hsize_t, 1> pair{2};
    if (!h5md.Valid() ||
        !WriteAttribute(h5md.Get(), "version", H5T_NATIVE_INT32, pair, version.data()))
        return false;
    // The format asks for an author; the user's name would make two users'
    // files of one run differ, so none is given.
    const THdf5Group author = MakeGroup(h5md.Get(), "author");
    const THdf5Group creator = MakeGroup(h5md.Get(), "creator");
    return author.Valid() && WriteText(author.Get(), "name", "unknown") && creator.Valid() &&
           WriteText(creator.Get(), "name", run.Creator) &&
           WriteText(creator.Get(), "version", run.CreatorVersion);
}

// Writes the attributes that ReadRun looks for, stopping at the first failure. The arithmetic
// stored is this program's ArithmeticVersion, not run.Arithmetic, since the samples that follow
// are computed by this program.
bool WriteParameters(hid_t file, const TTrajectoryRun& run)
{
    const THdf5Group group = MakeGroup(file, layout::ParametersGroup);
    // An unknown kind has no entry and gets an empty name. The kind number is written either way,
    // and the reader relies on that.
    const TParticle* particle = FindParticle(run.ParticleKind);
    const hid_t at = group.Get();
    return group.Valid() &&
           WriteText(at, layout::ParticleAttribute,
                     std::string(particle != nullptr ? particle->Name : "")) &&
           WriteNumber(at, layout::ParticleKindAttribute, H5T_NATIVE_INT32,
                       int32_t{run.ParticleKind}) &&
           WriteNumber(at, layout::FreeAttribute, H5T_NATIVE_INT32, run.Free) &&
           WriteNumber(at, layout::FluxAttribute, H5T_NATIVE_INT32, run.Flux) &&
           WriteNumber(at, layout::DiameterAttribute, H5T_NATIVE_DOUBLE, run.Diameter) &&
           WriteNumber(at, layout::StepAttribute, H5T_NATIVE_DOUBLE, run.Step) &&
           WriteText(at, layout::DiameterTextAttribute, run.DiameterText) &&
           WriteText(at, layout::StepTextAttribute, run.StepText) &&
           WriteNumber(at, layout::SeedAttribute, H5T_NATIVE_UINT64, run.Seed) &&
           WriteNumber(at, layout::EveryAttribute, H5T_NATIVE_INT64, run.Every) &&
           WriteNumber(at, layout::ArithmeticAttribute, H5T_NATIVE_UINT32, ArithmeticVersion);
}

// One pool's group and its series.
struct TPoolSeries
{
    // Picks the pool out of the state given to the current call. No pointer into a state is kept
    // between samples, so the caller may pass a different object each time.
    const TGranulePool* Pool(const SimulationState& state) const
    {
        return Flux ? &state.FluxPool : &state.GranulePool;
    }

    bool Flux = false;
    // Fixed when the file is created, because it is a dimension of the datasets. Each later sample
    // writes this many points, whatever the state's counts are by then.
    int32_t Points = 0;
    // Step and Time are stored once, under position; the other two groups reach them through
    // links.
    THdf5Dataset Step;
    THdf5Dataset Time;
    THdf5Dataset Position;
    THdf5Dataset Heading;
    THdf5Dataset Contact;
};

} // namespace

// What the writer keeps open between samples. Members are destroyed in reverse order, so the
// datasets in Pools are closed before File.
struct TTrajectoryWriter::TFile
{
    THdf5File File;
    std::vector<TPoolSeries> Pools;
    // Kept here so that its memory is reused from one sample to the next.
    std::vector<double> Positions; // one sample's x, y pairs
    // Set when an append fails and not cleared again: Add then refuses further samples and Close
    // reports failure.
    bool Failed = false;
};

namespace
{

bool WriteBox(hid_t poolGroup, const SimulationState& state)
{
    const THdf5Group box = MakeGroup(poolGroup, layout::BoxGroup);
    // Granules re-enter inside the walls rather than at the box's far edge,
    // so neither pool is periodic in the format's sense.
    const std::array<const char*, layout::Dimension> boundary{"none", "none"};
    // In the order of the position values, x then y. The edges are a fixed dataset rather than a
    // series, so they hold the world's size at creation for the whole run.
    const std::array<double, layout::Dimension> edges{state.WorldWidth, state.WorldHeight};
    const std::array<hsize_t, 1> shape{layout::Dimension};
    if (!box.Valid() ||
        !WriteNumber(box.Get(), "dimension", H5T_NATIVE_INT32, int32_t{layout::Dimension}) ||
        !WriteTexts(box.Get(), "boundary", boundary, false))
        return false;
    const THdf5Space space(H5Screate_simple(1, shape.data(), nullptr));
    const THdf5Properties properties = UntimedProperties(H5P_DATASET_CREATE);
    if (!space.Valid() || !properties.Valid())
        return false;
    const THdf5Dataset data(H5Dcreate2(box.Get(), "edges", H5T_NATIVE_DOUBLE, space.Get(),
                                       H5P_DEFAULT, properties.Get(), H5P_DEFAULT));
    return data.Valid() && H5Dwrite(data.Get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                                    edges.data()) >= 0;
}

// The group of one pool with its box and its three series; heading and
// contact link position's step and time.
bool MakePoolSeries(hid_t particles, const char* name, const SimulationState& state,
                    TPoolSeries& series)
{
    // `series` must already have its Points, which set the dataset shapes; this call fills in the
    // handles. `state` is used only for the box.
    const THdf5Group pool = MakeGroup(particles, name);
    if (!pool.Valid() || !WriteBox(pool.Get(), state))
        return false;
    const THdf5Group position = MakeGroup(pool.Get(), layout::PositionGroup);
    const THdf5Group heading = MakeGroup(pool.Get(), layout::HeadingGroup);
    const THdf5Group contact = MakeGroup(pool.Get(), layout::ContactGroup);
    if (!position.Valid() || !heading.Valid() || !contact.Valid())
        return false;
    const auto points = static_cast<hsize_t>(series.Points);
    const std::array<hsize_t, 2> pointPairs{points, layout::Dimension};
    const std::array<hsize_t, 1> pointValues{points};
    // A step or time chunk takes 1024 * 8 = 8192 bytes and is left uncompressed. The value series
    // below use one sample per chunk, so an append fills a whole chunk and does not have to reopen
    // a compressed one; 100 positions make 100 * 2 * 8 = 1600 bytes before compression.
    series.Step = MakeSeries(position.Get(), layout::StepData, H5T_STD_I64LE, {}, StepChunk, false);
    series.Time =
        MakeSeries(position.Get(), layout::TimeData, H5T_IEEE_F64LE, {}, StepChunk, false);
    series.Position =
        MakeSeries(position.Get(), layout::ValueData, H5T_IEEE_F64LE, pointPairs, 1, true);
    series.Heading =
        MakeSeries(heading.Get(), layout::ValueData, H5T_IEEE_F64LE, pointValues, 1, true);
    series.Contact =
        MakeSeries(contact.Get(), layout::ValueData, H5T_STD_I32LE, pointValues, 1, true);
    if (!series.Step.Valid() || !series.Time.Valid() || !series.Position.Valid() ||
        !series.Heading.Valid() || !series.Contact.Valid())
        return false;
    // Hard links are further names for the same dataset, so one append to step or time shows up
    // under position, heading and contact alike. The datasets must exist before they can be
    // linked, which is why this comes last.
    for (const hid_t shared : {heading.Get(), contact.Get()})
        for (const char* data : {layout::StepData, layout::TimeData})
            if (H5Lcreate_hard(position.Get(), data, shared, data, H5P_DEFAULT, H5P_DEFAULT) < 0)
                return false;
    return true;
}

} // namespace

TTrajectoryWriter::TTrajectoryWriter(std::unique_ptr<TFile> file) : File(std::move(file)) {}

// Defined here, where TFile is complete, because the unique_ptr has to delete one.
TTrajectoryWriter::~TTrajectoryWriter() = default;

// Creates or truncates the file and lays out its groups and empty series. No sample is written, so
// the starting state is recorded only if the caller passes it to Add. Which pools exist, and with
// how many points, is settled by the counts in `state` now. On failure the result is null and
// `error` says why.
std::unique_ptr<TTrajectoryWriter> TTrajectoryWriter::Create(const std::filesystem::path& file,
                                                             const TTrajectoryRun& run,
                                                             const SimulationState& state,
                                                             std::string& error)
{
    // Failures are reported through `error`, not printed by the library.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    errno = 0;
    auto record = std::make_unique<TFile>();
    // The output that holds the file already locks it for as long as it is
    // written (output_file.h); HDF5's own lock would find that one taken.
    const THdf5Properties access(H5Pcreate(H5P_FILE_ACCESS));
    if (access.Valid())
        H5Pset_file_locking(access.Get(), false, true);
    record->File = THdf5File(H5Fcreate(file.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access.Get()));
    if (!record->File.Valid())
    {
        error = Reason("the HDF5 file could not be created");
        return nullptr;
    }
    const hid_t root = record->File.Get();
    const THdf5Group particles = MakeGroup(root, layout::ParticlesGroup);
    // The chain stops at the first failure, and `made` then keeps the loop below from adding
    // anything more.
    bool made = particles.Valid() && WriteH5mdGroup(root, run) && WriteParameters(root, run);
    const std::array<std::pair<const char*, bool>, 2> pools{
        {{layout::FreeGroup, false}, {layout::FluxGroup, true}}};
    for (const auto& [name, flux] : pools)
    {
        const int32_t points = flux ? state.FluxCount : state.FreeCount;
        // A pool without points gets no group, which the reader reports as an absent pool.
        if (!made || points <= 0)
            continue;
        // The reference holds only until the next emplace_back, so it is not used beyond this turn
        // of the loop.
        TPoolSeries& series = record->Pools.emplace_back();
        series.Flux = flux;
        // Add reads this many entries from each of the pool's arrays, so a larger count is cut to
        // PoolCapacity.
        series.Points = std::min(points, PoolCapacity);
        made = MakePoolSeries(particles.Get(), name, state, series);
    }
    // Returning destroys `record` and closes its handles. The partly laid out file is not deleted
    // here.
    if (!made)
    {
        error = Reason("the HDF5 file could not be laid out");
        return nullptr;
    }
    return std::unique_ptr<TTrajectoryWriter>(new TTrajectoryWriter(std::move(record)));
}

// Appends one sample to the series of each pool. `cycle` is stored twice, as the integer step and
// as the time in double, so time in the file is counted in cycles.
bool TTrajectoryWriter::Add(const SimulationState& state, int64_t cycle, std::string& error)
{
    // These messages bypass Reason because no HDF5 call has been made that could have failed.
    if (File->Failed || !File->File.Valid())
    {
        error = File->Failed ? "an earlier sample could not be written" : "the file is closed";
        return false;
    }
    errno = 0;
    const auto index = static_cast<hsize_t>(SampleCount);
    const double time = static_cast<double>(cycle);
    for (const TPoolSeries& series : File->Pools)
    {
        const TGranulePool& pool = *series.Pool(state);
        const auto points = static_cast<std::size_t>(series.Points);
        // The pools can differ in size, so the buffer is fitted to each in turn. X and Y are
        // separate arrays in the pool but pairs in the file: point 3 goes to entries 6 and 7.
        File->Positions.resize(points * layout::Dimension);
        for (std::size_t i = 0; i < points; ++i)
        {
            File->Positions[2 * i] = pool.X[i];
            File->Positions[2 * i + 1] = pool.Y[i];
        }
        // Heading and Contact already have the file's layout and are passed directly; the
        // dataset's shape limits the write to the first Points values.
        if (!AppendSample(series.Step.Get(), index, H5T_NATIVE_INT64, &cycle) ||
            !AppendSample(series.Time.Get(), index, H5T_NATIVE_DOUBLE, &time) ||
            !AppendSample(series.Position.Get(), index, H5T_NATIVE_DOUBLE,
                          File->Positions.data()) ||
            !AppendSample(series.Heading.Get(), index, H5T_NATIVE_DOUBLE, pool.Heading.data()) ||
            !AppendSample(series.Contact.Get(), index, H5T_NATIVE_INT32, pool.Contact.data()))
        {
            // Some series may now be one sample longer than others. Refusing further samples keeps
            // that mismatch from spreading.
            File->Failed = true;
            error = Reason("a sample could not be written");
            return false;
        }
    }
    // Advanced only after each pool has its sample, so the same index applies to all their series.
    ++SampleCount;
    return true;
}

// Finishes the file and reports whether it is complete. Errors that appear only when buffered data
// is flushed surface here, so a run should not count as saved until this returns true.
bool TTrajectoryWriter::Close(std::string& error)
{
    errno = 0;
    // By default HDF5 keeps a file open while any object in it is open, so the datasets have to be
    // released before the file is closed.
    File->Pools.clear();
    // Close comes first in the condition so that the file is closed even when an earlier sample
    // failed.
    if (!File->File.Close() || File->Failed)
    {
        error = Reason("the HDF5 file could not be finished");
        return false;
    }
    return true;
}

} // namespace orlith
