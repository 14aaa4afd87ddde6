// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "saved/state_file.h"

#include "store/replace_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <zlib.h>

namespace orlith
{

// Turns a run's state and field picture into one string of bytes and back, and moves that string
// to and from a file. The picture is deflated with zlib separately from the rest of the content,
// so decoding first reads the state, whose field size tells how large the unpacked picture must
// be. The file functions report a failure twice: as text in error, led by the path, and through
// errno.
std::string EncodeRunState(const SimulationState& state, const TRaster& field,
                           const TParameterTexts& texts, uint64_t seed, int64_t cycles)
{
    // Mostly black: it packs to a small fraction of its 3 MB.
    const std::size_t rasterSize = FieldPictureBytes(state);
    // compressBound gives the worst case, so compress2 has room even for a picture that does not
    // shrink.
    std::string packed(compressBound(static_cast<uLong>(rasterSize)), '\0');
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, field.Data(),
              static_cast<uLong>(rasterSize), Z_DEFAULT_COMPRESSION);
    // compress2 has replaced packedSize with the bytes it really wrote; the unused tail is cut
    // off.
    packed.resize(packedSize);
    return EncodeStateFile(EncodeStateContent(state, texts, seed, cycles), packed);
}

std::optional<TSavedRun> DecodeRunState(std::string_view bytes, std::string& error)
{
    std::optional<TPackedRun> packed = ReadPackedRun(bytes, error);
    if (!packed)
        return std::nullopt;
    const SimulationState& state = *packed->Run.State;
    std::optional<TRaster> field(std::in_place, state.FieldWidth, state.FieldHeight);
    // Goes in as the room available and comes back as the bytes unpacked, so a stream that ends
    // early is caught by the comparison below.
    uLongf unpacked = static_cast<uLongf>(FieldPictureBytes(state));
    if (uncompress(field->Data(), &unpacked,
                   reinterpret_cast<const Bytef*>(packed->PackedField.data()),
                   static_cast<uLong>(packed->PackedField.size())) != Z_OK ||
        unpacked != FieldPictureBytes(state))
        field.reset();
    return UnpackedRun(std::move(*packed), std::move(field), error);
}

std::optional<TSavedRun> ReadRunStateFile(const std::filesystem::path& path, std::string& error)
{
    const auto fail = [&](const std::string& reason, int code)
    {
        error = path.string() + ": " + reason;
        // Set last, since building the message could itself change errno. Code 0 marks a file that
        // was read but whose content was refused.
        errno = code;
        return std::nullopt;
    };
    const auto failToRead = [&](int code) { return fail(std::strerror(code), code); };
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return failToRead(errno != 0 ? errno : ENOENT);
    // On some platforms a directory opens like a file and only fails when read, so it is asked for
    // by name.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return failToRead(EISDIR);
    std::string bytes;
    std::array<char, 1 << 16> buffer{};
    // The last read usually falls short and fails, yet still delivers bytes: a file of 70000 bytes
    // gives 65536, then 4464 with the stream failed, then 0, which ends the loop.
    while (file.read(buffer.data(), buffer.size()) || file.gcount() > 0)
    {
        bytes.append(buffer.data(), static_cast<std::size_t>(file.gcount()));
        // Tested after each block, so an oversized file is given up at most one buffer past the
        // limit.
        if (bytes.size() > MaximumStateFileSize)
            return fail(std::string(TooLargeForAState), 0);
    }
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
    // Cleared so that a failure which sets no errno is reported as EIO and not as some earlier
    // error.
    errno = 0;
    if (ReplaceFileContents(path, EncodeRunState(state, field, texts, seed, cycles)))
        return true;
    error = path.string() + ": " + std::strerror(errno != 0 ? errno : EIO);
    return false;
}

bool WriteRunStateFile(const std::filesystem::path& path, const SimulationState& state,
                       const TRaster& field, const TParameterTexts& texts, uint64_t seed,
                       std::string& error)
{
    return WriteRunStateFile(path, state, field, texts, seed, state.CycleCount, error);
}

} // namespace orlith
