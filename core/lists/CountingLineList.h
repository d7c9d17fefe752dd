// SPDX-License-Identifier: GPL-2.0-or-later
// A line list that keeps its first lines and counts the rest, for reading a population ahead.
#pragma once

#include "core/lists/LineList.h"

#include <string>
#include <vector>

namespace quillmar {

// A list that keeps only its first lines (where a run inserts its header and count lines) and counts the
// rest: the lines a file starts with and how many it holds, at the cost of a few header lines. Inserts are
// possible among the first lines only, as in the lists that stream their lines, and a line given in pieces
// ends them as it does there.
class CountingLineList : public LineList {
public:
    static constexpr std::size_t kHeadLines = 3;

    void Append(std::string_view line) override;
    bool TakesPieces() const override { return true; }
    void AppendPiece(std::string_view piece) override;
    void Insert(std::size_t position, std::string_view line) override;
    void InsertHead(std::size_t position, const HeadLine& line) override;
    std::size_t Count() const override { return m_head.size() + m_body; }
    void Clear() override;
    void SaveToFile(const std::filesystem::path& file, const std::string& shownName) override;

    const std::vector<HeadLine>& Head() const { return m_head; }
    // Whether the next line appended is kept (false: only counted, so its text does not matter).
    bool KeepsNextLine() const { return m_body == 0 && !m_headEnded && m_head.size() < kHeadLines; }

private:
    std::vector<HeadLine> m_head;
    bool m_headEnded = false; // a line given in pieces ended the first lines
    bool m_inPieces = false;  // a line is being given in pieces
    std::size_t m_body = 0;
};

} // namespace quillmar
