// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/web_addresses.h"

namespace orlith
{

// Builds each address anew from the build's macros, resolving the help path against the project
// page as a relative reference.
QUrl ProjectPageUrl()
{
    return QUrl(QStringLiteral(ORLITH_PROJECT_URL));
}

QUrl HelpPageUrl()
{
    return ProjectPageUrl().resolved(QUrl(QStringLiteral(ORLITH_HELP_PATH)));
}

QUrl MakerPageUrl()
{
    return QUrl(QStringLiteral(ORLITH_MAKER_URL));
}

} // namespace orlith
