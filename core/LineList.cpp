// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "LineList.h"

#include "OutputFile.h"
#include "SplitError.h"

#include <algorithm>

namespace quillmar {

void ThrowUnableToInsert() { throw SplitError("Unable to insert a line"); }

MemoryLineList::Entry MemoryLineList::Store(std::string_view line) {
    // Grow the byte store geometrically but not by less than a megabyte, so small lists stay small and
    // large ones are not copied too often.
    if (m_bytes.capacity() - m_bytes.size() < line.size()) {
        const std::size_t want = m_bytes.size() + line.size();
        m_bytes.reserve(std::max(want, std::max<std::size_t>(m_bytes.capacity() * 2, std::size_t{1} << 16)));
    }
    const Entry e{m_bytes.size(), line.size()};
    m_bytes.append(line);
    return e;
}

void MemoryLineList::Append(std::string_view line) { m_index.push_back(Store(line)); }

void MemoryLineList::Insert(std::size_t position, std::string_view line) {
    if (position > m_index.size())
        ThrowUnableToInsert();
    const Entry e = Store(line);
    m_index.insert(m_index.begin() + static_cast<std::ptrdiff_t>(position), e);
}

void MemoryLineList::Clear() {
    m_index.clear();
    m_bytes.clear();
    if (m_bytes.capacity() > (std::size_t{64} << 20)) {
        // Give a very large population's memory back rather than holding it for the rest of the run.
        std::string().swap(m_bytes);
        std::vector<Entry>().swap(m_index);
    }
}

void MemoryLineList::SaveToFile(const std::filesystem::path& file, const std::string& shownName) {
    OutputFile out(file, shownName);
    for (const Entry& e : m_index)
        out.WriteLine(std::string_view(m_bytes.data() + e.offset, e.size));
    out.Commit();
}

std::vector<std::string> MemoryLineList::Lines() const {
    std::vector<std::string> out;
    out.reserve(m_index.size());
    for (std::size_t i = 0; i < m_index.size(); ++i)
        out.emplace_back(Line(i));
    return out;
}

} // namespace quillmar
