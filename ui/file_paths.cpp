// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/file_paths.h"

#include <QByteArray>
#include <QFile>

namespace orlith
{

// Converts paths between QString and the standard library through QFile's name encoding, so both
// directions treat file names alike.
std::filesystem::path ToPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FromPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace orlith
