// SPDX-License-Identifier: GPL-2.0-or-later
// Converting the window's paths to the file system's and back, on Windows and elsewhere.
#include "ui/base/FileSystemPath.h"

#include <QDir>
#include <QFile>

namespace quillmar {

std::filesystem::path FileSystemPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString PathText(const std::filesystem::path& path) {
#ifdef _WIN32
    return QDir::fromNativeSeparators(QString::fromStdWString(path.native()));
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

} // namespace quillmar
