// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Paths between Qt and the standard library, in the file system's encoding.

#include <QString>
#include <filesystem>
#include <string>

namespace orlith
{

std::filesystem::path ToPath(const QString& path);
QString FromPath(const std::string& path);

} // namespace orlith
