// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/replace_file.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace orlith
{
namespace
{

// A device, a pipe or a FIFO in the place of a file that is replaced as a
// whole is not written: opening a FIFO without a reader would never return.
bool IsRegularOrMissing(const std::filesystem::path& target)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

bool WriteWhole(std::optional<TOutputFile> file, std::string_view bytes)
{
    if (!file)
        return false;
    std::string error;
    file->Write(bytes);
    return file->Commit(error);
}

} // namespace

TSaveResult WriteFileBytes(const std::filesystem::path& path, std::string_view bytes)
{
    // TOutputFile's messages name the path; the callers name it themselves.
    std::string ignored;
    errno = 0;
    if (WriteWhole(TOutputFile::Open(path, ignored), bytes))
        return {true, {}};
    return {false, SystemErrorText(errno)};
}

TSaveResult WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes)
{
    return WriteFileBytes(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes)
{
    if (!IsRegularOrMissing(target))
    {
        errno = EINVAL;
        return false;
    }
    std::string error;
    return WriteWhole(TOutputFile::Open(target, error), bytes);
}

bool WriteFileInPlace(const std::filesystem::path& target, std::string_view bytes)
{
    if (!IsRegularOrMissing(target))
    {
        errno = EINVAL;
        return false;
    }
    std::string error;
    return WriteWhole(TOutputFile::OpenInPlace(target, error), bytes);
}

} // namespace orlith
