// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "ByteBuffer.h"

#include "LineList.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace quillmar {

// A line list whose memory does not grow with the file: the first lines (where a run inserts its header and
// count lines) stay in memory, every later line streams through a buffer to a temporary body file in the
// output folder. Saving writes the first lines, then appends the body with an in-kernel copy where there is
// one, then renames the result into place: byte for byte what a MemoryLineList saves.
//
// Inserts are possible among the first lines only (positions up to kHeadLines while the body is in use);
// that is where a split run inserts. The body file is removed on Clear() and on destruction.
class StreamingLineList : public LineList {
public:
    static constexpr std::size_t kHeadLines = 3;

    explicit StreamingLineList(std::filesystem::path folder);
    ~StreamingLineList() override;
    StreamingLineList(const StreamingLineList&) = delete;
    StreamingLineList& operator=(const StreamingLineList&) = delete;

    void Append(std::string_view line) override;
    void Insert(std::size_t position, std::string_view line) override;
    std::size_t Count() const override { return m_head.size() + m_bodyLines; }
    void Clear() override;
    void SaveToFile(const std::filesystem::path& file, const std::string& shownName) override;

private:
    void OpenBody();
    void FlushBody();
    void CloseBody();

    std::filesystem::path m_folder;
    std::vector<std::string> m_head;
    std::size_t m_bodyLines = 0;
    std::filesystem::path m_bodyPath;
    std::FILE* m_body = nullptr;
    ByteBuffer m_buffer;
    std::size_t m_used = 0;
};

} // namespace quillmar
