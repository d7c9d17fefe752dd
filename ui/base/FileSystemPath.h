// SPDX-License-Identifier: GPL-2.0-or-later
// The one conversion between the window's paths (QStrings) and the file system's (std::filesystem::path).
#pragma once

#include <QString>

#include <filesystem>

namespace quillmar {

// The path a QString names, as the file system functions take it: on Windows its UTF-16 as it is, elsewhere
// the bytes Qt opens that name with.
std::filesystem::path FileSystemPath(const QString& path);

// A path as the window's QStrings name it, with '/' between folders: FileSystemPath() read back.
QString PathText(const std::filesystem::path& path);

} // namespace quillmar
