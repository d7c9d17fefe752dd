// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "LineList.h"

#include "OutputFile.h"
#include "SplitError.h"

#include <algorithm>
#include <cstring>

namespace quillmar {

void ThrowUnableToInsert() { throw SplitError("Unable to insert a line"); }

std::string_view MemoryLineList::Store(std::string_view line) {
    if (line.empty())
        return {};
    if (line.size() > kBlockSize / 4) {
        // A long line gets a block of its own, placed before the current block so that block keeps filling.
        auto block = std::make_unique_for_overwrite<char[]>(line.size());
        std::memcpy(block.get(), line.data(), line.size());
        const std::string_view stored(block.get(), line.size());
        m_blocks.insert(m_blocks.end() - (m_blocks.empty() ? 0 : 1), std::move(block));
        return stored;
    }
    if (kBlockSize - m_blockUsed < line.size()) {
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        m_blockUsed = 0;
    }
    char* at = m_blocks.back().get() + m_blockUsed;
    std::memcpy(at, line.data(), line.size());
    m_blockUsed += line.size();
    return {at, line.size()};
}

void MemoryLineList::Append(std::string_view line) { m_index.push_back(Store(line)); }

void MemoryLineList::Insert(std::size_t position, std::string_view line) {
    if (position > m_index.size())
        ThrowUnableToInsert();
    const std::string_view stored = Store(line);
    m_index.insert(m_index.begin() + static_cast<std::ptrdiff_t>(position), stored);
}

void MemoryLineList::Clear() {
    // A large population's memory goes back at once rather than being held for the rest of the run.
    std::vector<std::string_view>().swap(m_index);
    m_blocks.clear();
    m_blockUsed = kBlockSize;
}

void MemoryLineList::SaveToFile(const std::filesystem::path& file, const std::string& shownName) {
    OutputFile out(file, shownName);
    for (const std::string_view line : m_index)
        out.WriteLine(line);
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
