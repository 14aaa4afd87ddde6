// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The application icon for the window system, drawn in each of its sizes.

#include <QIcon>

namespace orlith
{

QIcon ApplicationIcon();

} // namespace orlith
