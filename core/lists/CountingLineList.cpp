// SPDX-License-Identifier: GPL-2.0-or-later
// The counting line list.
#include "core/lists/CountingLineList.h"

#include <stdexcept>

namespace quillmar {

void CountingLineList::Append(std::string_view line) {
    if (m_inPieces) {
        // The line was counted at its first piece, so its closing Append() only ends it; counting
        // again would make it two.
        m_inPieces = false;
        return;
    }
    if (KeepsNextLine()) {
        m_head.emplace_back(std::string(line));
        return;
    }
    ++m_body;
}

void CountingLineList::AppendPiece(std::string_view /*piece*/) {
    if (m_inPieces)
        return;
    m_inPieces = true;
    // Set even when fewer than three lines are kept, so later appends are only counted.
    m_headEnded = true;
    ++m_body;
}

void CountingLineList::Insert(std::size_t position, std::string_view line) {
    InsertHead(position, std::string(line));
}

void CountingLineList::InsertHead(std::size_t position, const HeadLine& line) {
    // Checked before the kept lines: with 3 kept and 10 counted, position 14 fails here, 5 fails
    // below, and 3 still goes in.
    if (position > Count())
        ThrowUnableToInsert();
    if (position > m_head.size())
        throw std::logic_error("CountingLineList: insert beyond the first lines");
    // Inserts may grow the kept lines past kHeadLines; KeepsNextLine() limits appended ones only.
    m_head.insert(m_head.begin() + static_cast<std::ptrdiff_t>(position), line);
}

void CountingLineList::Clear() {
    m_head.clear();
    m_headEnded = false;
    m_inPieces = false;
    m_body = 0;
}

void CountingLineList::SaveToFile(const std::filesystem::path&, const std::string&) {
    throw std::logic_error("CountingLineList: a counted list is never saved");
}

} // namespace quillmar
