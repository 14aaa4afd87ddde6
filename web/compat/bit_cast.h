// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// std::bit_cast for the C++ library of Debian's Emscripten (libc++ 13), which
// does not have it yet; the compiler's builtin does the same. Included before
// every source of the web build, and a no-op with a library that has it.

#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std
{
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
