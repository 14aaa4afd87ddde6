// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/temporary_files.h"

#include <array>
#include <atomic>
#include <unistd.h>

namespace orlith
{
namespace
{

// More than a run ever has open at once.
constexpr std::size_t Places = 32;

// A null entry is a free place, and all entries start null.
std::array<std::atomic<const char*>, Places> Recorded{};

static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

} // namespace

void RecordTemporaryFile(const char* path)
{
    for (std::atomic<const char*>& place : Recorded)
    {
        // A failed exchange overwrites its first argument with the value found, so null is set
        // afresh for each place.
        const char* empty = nullptr;
        if (place.compare_exchange_strong(empty, path))
            return;
    }
}

void ForgetTemporaryFile(const char* path)
{
    for (std::atomic<const char*>& place : Recorded)
    {
        // Compares addresses, not text: an equal path in another buffer does not match.
        const char* expected = path;
        if (place.compare_exchange_strong(expected, nullptr))
            return;
    }
}

void RemoveTemporaryFiles()
{
    // One load per place, so the pointer tested is the one unlinked; entries stay recorded.
    for (const std::atomic<const char*>& place : Recorded)
        if (const char* path = place.load())
            ::unlink(path);
}

} // namespace orlith
