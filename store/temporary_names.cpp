// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/temporary_names.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <unistd.h>

namespace orlith
{
namespace
{

// The longest file name that Linux file systems take (NAME_MAX).
constexpr std::size_t NameLimit = 255;
constexpr std::string_view Marker = ".orlith-";
constexpr std::string_view Ending = ".tmp";
// A process id is a positive pid_t: at most 10 decimal digits.
constexpr std::size_t LongestPid = std::numeric_limits<pid_t>::digits10 + 1;
constexpr std::size_t LongestSuffix = Marker.size() + LongestPid + Ending.size();
constexpr std::size_t HashDigits = 16;

// FNV-1a, 64 bits: enough to tell apart two long names of one prefix.
std::string HashText(std::string_view name)
{
    uint64_t hash = 14695981039346656037u;
    for (const char c : name)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211u;
    }
    constexpr char Digits[] = "0123456789abcdef";
    std::string text(HashDigits, '0');
    for (std::size_t i = HashDigits; i-- > 0; hash >>= 4)
        text[i] = Digits[hash & 0xF];
    return text;
}

// What comes before the marker: the target's name, or its prefix and hash.
std::string Stem(std::string_view name)
{
    if (name.size() + LongestSuffix <= NameLimit)
        return std::string(name);
    std::size_t keep = NameLimit - LongestSuffix - 1 - HashDigits;
    // Not inside a character of several bytes (UTF-8 continuation bytes are
    // 10xxxxxx), so that the name stays readable.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return std::string(name.substr(0, keep)) + "~" + HashText(name);
}

} // namespace

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target, pid_t pid)
{
    return target.parent_path() / (Stem(target.filename().native()) + std::string(Marker) +
                                   std::to_string(pid) + std::string(Ending));
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target)
{
    return TemporaryPathFor(target, ::getpid());
}

std::optional<pid_t> TemporaryOwner(std::string_view targetName, std::string_view candidate)
{
    const std::string start = Stem(targetName) + std::string(Marker);
    if (!candidate.starts_with(start) || !candidate.ends_with(Ending))
        return std::nullopt;
    const std::string_view digits =
        candidate.substr(start.size(), candidate.size() - start.size() - Ending.size());
    // Exactly the digits that TemporaryPathFor writes: no sign, no leading zero.
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (digits.empty() || digits.front() == '0' || error != std::errc() ||
        end != digits.data() + digits.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

} // namespace orlith
