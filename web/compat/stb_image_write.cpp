// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The PNG writer of stb (the density map's picture). The desktop builds link
// Debian's libstb, a native library; the web build compiles the same
// functions from Debian's header, with the library's default settings, so
// that both write the same bytes.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
