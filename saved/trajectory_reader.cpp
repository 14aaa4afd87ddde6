// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "saved/hdf5_handle.h"
#include "saved/trajectory_file.h"
#include "saved/trajectory_layout.h"

#include <array>
#include <string>

namespace orlith
{
namespace
{

namespace layout = trajectory;

// Reading stops at the first thing that is missing or not as written; the
// exception carries what it was.
struct TUnreadable
{
    // ReadTrajectory puts this after its own wording, so it reads as the end of a sentence, such
    // as "no group particles".
    std::string What;
};

// Passes a valid handle through and throws for an invalid one, so the callers below can open and
// check in one expression. The handle is taken by value and ownership moves on to the caller.
template <class THandle> THandle Opened(THandle handle, const std::string& what)
{
    if (!handle.Valid())
        throw TUnreadable{what};
    return handle;
}

// `name` may be a path below `parent`, as ReadRun does with the creator group inside the H5MD one.
THdf5Group OpenGroup(hid_t parent, const std::string& name)
{
    return Opened(THdf5Group(H5Gopen2(parent, name.c_str(), H5P_DEFAULT)), "no group " + name);
}

// `type` is the memory type HDF5 converts the stored number to, so it must describe T exactly:
// H5T_NATIVE_INT32 goes with int32_t, H5T_NATIVE_DOUBLE with double. The compiler does not check
// the pairing.
template <class T> T ReadNumber(hid_t object, const char* name, hid_t type)
{
    const THdf5Attribute attribute =
        Opened(THdf5Attribute(H5Aopen(object, name, H5P_DEFAULT)), std::string("no ") + name);
    T value{};
    if (H5Aread(attribute.Get(), type, &value) < 0)
        throw TUnreadable{std::string("unreadable ") + name};
    return value;
}

std::string ReadText(hid_t object, const char* name)
{
    const THdf5Attribute attribute =
        Opened(THdf5Attribute(H5Aopen(object, name, H5P_DEFAULT)), std::string("no ") + name);
    // The same variable-length UTF-8 type the writer's TextType builds; with it H5Aread yields a
    // pointer rather than filling a buffer of ours.
    THdf5Type type(H5Tcopy(H5T_C_S1));
    if (!type.Valid() || H5Tset_size(type.Get(), H5T_VARIABLE) < 0 ||
        H5Tset_cset(type.Get(), H5T_CSET_UTF8) < 0)
        throw TUnreadable{std::string("unreadable ") + name};
    char* text = nullptr;
    // A variable-length string can be stored as null, and std::string must not be built from a
    // null pointer.
    if (H5Aread(attribute.Get(), type.Get(), &text) < 0 || text == nullptr)
        throw TUnreadable{std::string("unreadable ") + name};
    std::string result(text);
    // The library allocated the characters, so its own deallocator has to release them, after the
    // copy is made.
    H5free_memory(text);
    return result;
}

// A whole dataset of `rank` dimensions into `values`; its shape is returned.
template <class T>
std::array<hsize_t, 3> ReadSeries(hid_t group, const std::string& path, hid_t type, int rank,
                                  std::vector<T>& values)
{
    const THdf5Dataset data =
        Opened(THdf5Dataset(H5Dopen2(group, path.c_str(), H5P_DEFAULT)), "no dataset " + path);
    const THdf5Space space(H5Dget_space(data.Get()));
    // Dimensions beyond `rank` stay 1, so the product below counts the elements for each rank: {5,
    // 100, 1} for five samples of 100 headings gives 500.
    std::array<hsize_t, 3> shape{1, 1, 1};
    if (!space.Valid() || H5Sget_simple_extent_ndims(space.Get()) != rank ||
        H5Sget_simple_extent_dims(space.Get(), shape.data(), nullptr) != rank)
        throw TUnreadable{"dataset " + path + " is not of the expected shape"};
    values.resize(static_cast<std::size_t>(shape[0] * shape[1] * shape[2]));
    // A run without samples has series of length zero. That is a valid file, and there is nothing
    // to read.
    if (!values.empty() &&
        H5Dread(data.Get(), type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0)
        throw TUnreadable{"dataset " + path + " could not be read"};
    return shape;
}

// The length of position's step series sets the number of samples that the others must match. Time
// is not read, nor are the step and time links under heading and contact, which name the same
// data.
TTrajectoryPool ReadPool(hid_t group)
{
    using namespace std::string_literals;
    TTrajectoryPool pool;
    const std::string position = layout::PositionGroup + "/"s;
    const hsize_t samples =
        ReadSeries(group, position + layout::StepData, H5T_NATIVE_INT64, 1, pool.Steps)[0];
    const std::array<hsize_t, 3> positions =
        ReadSeries(group, position + layout::ValueData, H5T_NATIVE_DOUBLE, 3, pool.Positions);
    const std::array<hsize_t, 3> headings =
        ReadSeries(group, layout::HeadingGroup + "/"s + layout::ValueData, H5T_NATIVE_DOUBLE, 2,
                   pool.Headings);
    const std::array<hsize_t, 3> contacts = ReadSeries(
        group, layout::ContactGroup + "/"s + layout::ValueData, H5T_NATIVE_INT32, 2, pool.Contacts);
    // With 5 samples of 100 points the shapes must be {5, 100, 2} for positions and {5, 100} for
    // headings and contacts. Users of the pool can then index the flat vectors by sample and point
    // without checking again.
    if (positions[0] != samples || headings[0] != samples || contacts[0] != samples ||
        positions[2] != layout::Dimension || headings[1] != positions[1] ||
        contacts[1] != positions[1])
        throw TUnreadable{"the series of a pool do not have the same samples and points"};
    pool.Points = static_cast<int32_t>(positions[1]);
    return pool;
}

// Each attribute read here is required, and the first one missing ends the read. The particle's
// name is not read back; its kind number identifies it.
TTrajectoryRun ReadRun(hid_t file)
{
    TTrajectoryRun run;
    const THdf5Group parameters = OpenGroup(file, layout::ParametersGroup);
    const hid_t at = parameters.Get();
    run.ParticleKind = static_cast<uint8_t>(
        ReadNumber<int32_t>(at, layout::ParticleKindAttribute, H5T_NATIVE_INT32));
    run.Free = ReadNumber<int32_t>(at, layout::FreeAttribute, H5T_NATIVE_INT32);
    run.Flux = ReadNumber<int32_t>(at, layout::FluxAttribute, H5T_NATIVE_INT32);
    run.Diameter = ReadNumber<double>(at, layout::DiameterAttribute, H5T_NATIVE_DOUBLE);
    run.Step = ReadNumber<double>(at, layout::StepAttribute, H5T_NATIVE_DOUBLE);
    run.DiameterText = ReadText(at, layout::DiameterTextAttribute);
    run.StepText = ReadText(at, layout::StepTextAttribute);
    run.Seed = ReadNumber<uint64_t>(at, layout::SeedAttribute, H5T_NATIVE_UINT64);
    run.Every = ReadNumber<int64_t>(at, layout::EveryAttribute, H5T_NATIVE_INT64);
    // Reported as found: a file of another arithmetic is still read, and comparing the number is
    // left to the caller.
    run.Arithmetic = ReadNumber<uint32_t>(at, layout::ArithmeticAttribute, H5T_NATIVE_UINT32);
    const THdf5Group creator = OpenGroup(file, layout::H5mdGroup + std::string("/creator"));
    run.Creator = ReadText(creator.Get(), "name");
    run.CreatorVersion = ReadText(creator.Get(), "version");
    return run;
}

// The writer makes no group for a pool without points, so an absent group is a normal case and
// gives nullopt. A group that exists but is malformed still throws.
std::optional<TTrajectoryPool> ReadPoolIfThere(hid_t particles, const char* name)
{
    if (H5Lexists(particles, name, H5P_DEFAULT) <= 0)
        return std::nullopt;
    const THdf5Group group = OpenGroup(particles, name);
    return ReadPool(group.Get());
}

} // namespace

// Reads the run's parameters first, then whichever pools exist. The helpers report trouble by
// throwing TUnreadable, which is turned into `error` and nullopt here; `error` is left untouched
// on success.
std::optional<TTrajectory> ReadTrajectory(const std::filesystem::path& file, std::string& error)
{
    // Turns off the library's printing of its error stack, since failures go into `error`. The
    // setting stays in force after the return.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    const THdf5File opened(H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
    if (!opened.Valid())
    {
        error = file.string() + ": not an HDF5 file that can be read";
        return std::nullopt;
    }
    try
    {
        TTrajectory trajectory;
        trajectory.Run = ReadRun(opened.Get());
        const THdf5Group particles = OpenGroup(opened.Get(), layout::ParticlesGroup);
        trajectory.Free = ReadPoolIfThere(particles.Get(), layout::FreeGroup);
        trajectory.Flux = ReadPoolIfThere(particles.Get(), layout::FluxGroup);
        return trajectory;
    }
    catch (const TUnreadable& unreadable)
    {
        error = file.string() + ": not a trajectory of this program: " + unreadable.What;
        return std::nullopt;
    }
}

} // namespace orlith
