// SPDX-License-Identifier: GPL-2.0-or-later
// A table file of a run, written safely.
#include "core/files/TableFile.h"

namespace quillmar {

TableFile::TableFile(const std::filesystem::path& path, std::string_view header)
    : m_file(path, path.filename().string(), {}, FileUse::Write, TargetRule::Given) {
    m_file.Write(header);
}

} // namespace quillmar
