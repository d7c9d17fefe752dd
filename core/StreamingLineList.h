// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "ByteBuffer.h"
#include "LineList.h"
#include "OutputFile.h"
#include "TemporaryFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quillmar {

// A line list whose memory does not grow with the file: the first lines (where a run inserts its header and
// count lines) stay in memory, every later line streams through a buffer to a temporary body file in the
// output folder (one without a name where the system has them). Saving writes the first lines, then appends
// the body with an in-kernel copy where there is one, then puts the result into place: byte for byte what a
// MemoryLineList saves.
//
// Inserts are possible among the first lines only (positions up to kHeadLines while the body is in use);
// that is where a split run inserts. The body file is removed on Clear() and on destruction.
//
// The list learns the name of the file its lines are for only when it is saved, so a body file that cannot
// be made or written is remembered and reported then, with that name: the lines after the failure are only
// counted.
class StreamingLineList : public LineList {
public:
    static constexpr std::size_t kHeadLines = 3;

    explicit StreamingLineList(std::filesystem::path folder, FileMethods methods = {});
    ~StreamingLineList() override = default;
    StreamingLineList(const StreamingLineList&) = delete;
    StreamingLineList& operator=(const StreamingLineList&) = delete;

    void Append(std::string_view line) override;
    void Insert(std::size_t position, std::string_view line) override;
    std::size_t Count() const override { return m_head.size() + m_bodyLines; }
    void Clear() override;
    void SaveToFile(const std::filesystem::path& file, const std::string& shownName) override;
    // With LF line ends: the body is copied without its CRs (no line holds one), with no file in between.
    void SaveToFileLf(const std::filesystem::path& file, const std::string& shownName) override;

private:
    void Save(const std::filesystem::path& file, const std::string& shownName, bool lf);
    void CopyWithoutCarriageReturns(std::FILE* body, OutputFile& out, const std::string& shownName);
    void OpenBody();
    bool FlushBody();
    void FailBody(bool creating);

    std::filesystem::path m_folder;
    FileMethods m_methods;
    std::vector<std::string> m_head;
    std::size_t m_bodyLines = 0;
    TemporaryFile m_body;
    ByteBuffer m_buffer;
    std::size_t m_used = 0;
    int m_failure = 0; // errno of a body file that failed, 0 when none
    bool m_failedCreating = false;
};

} // namespace quillmar
