#pragma once

// The application icon for the window system, drawn in each of its sizes.

#include <QIcon>

namespace orlith
{

QIcon ApplicationIcon();

} // namespace orlith
