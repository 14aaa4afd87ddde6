// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The CRC-32 of zlib, PNG and gzip (reflected polynomial 0xEDB88320), of our
// own so that the saved state's checksum needs no zlib: the web page packs
// its field picture with the browser's own deflate instead.

#include <cstdint>
#include <string_view>

namespace orlith
{

uint32_t Crc32(std::string_view bytes);

} // namespace orlith
