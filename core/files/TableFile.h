// SPDX-License-Identifier: GPL-2.0-or-later
// A tab-separated table file of a run, written safely: its header, then each population's rows.
#pragma once

#include "core/files/OutputFile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// A table written as the populations are reported (see OutputFile): the header at once, each population's rows
// as they come, the file put in place by Commit().
class TableFile {
public:
    TableFile(const std::filesystem::path& path, std::string_view header);
    // Writes the rows `append(out)` adds to an empty text: one population's.
    template <typename Append> void AddRows(Append&& append) {
        m_buffer.clear();
        append(m_buffer);
        ++m_populations;
        m_file.Write(m_buffer);
    }
    // Whether a population was reported.
    bool HasRows() const { return m_populations > 0; }
    void Commit() { m_file.Commit(); }

private:
    OutputFile m_file;
    std::string m_buffer;
    std::size_t m_populations = 0;
};

} // namespace quillmar
