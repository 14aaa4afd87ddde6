// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The web pages that Help and the two link labels open. The addresses are
// settings of the build (ORLITH_PROJECT_URL, ORLITH_HELP_PATH,
// ORLITH_MAKER_URL in the CMake cache).

#include <QUrl>

namespace orlith
{

// The root of the project's web site (the "Orlith" link).
QUrl ProjectPageUrl();

// The help page: ORLITH_HELP_PATH on the project's web site.
QUrl HelpPageUrl();

// The root of the maker's web site (the "Tandrel Com" link).
QUrl MakerPageUrl();

} // namespace orlith
