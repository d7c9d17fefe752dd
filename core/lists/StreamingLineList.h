// SPDX-License-Identifier: GPL-2.0-or-later
// A line list that writes its lines to disk as they come, keeping only where each starts.
#pragma once

#include "core/base/ByteBuffer.h"
#include "core/files/OutputFile.h"
#include "core/files/TemporaryFile.h"
#include "core/lists/LineIndex.h"
#include "core/lists/LineList.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
// that is where a split run inserts. A line given in pieces is never held among them: it ends the first
// lines. The body file is removed on Clear() and on destruction.
//
// The list learns the name of the file its lines are for only when it is saved, so a body file that cannot
// be made or written is remembered and reported then, with that name: the lines after the failure are only
// counted.
//
// Given a plan (a run that reads each population ahead gives one), the list writes each line once: the
// planned first lines, then every later line, go straight into the output file's own temporary file, and
// saving only puts it in place. A plan without a target makes the list count its lines and keep none.
// Failures are remembered in the same way and reported when the list is saved.
//
// A readable list (the window's) can also give back any line it holds: it keeps where each line starts in its
// file (about 4 bytes a line) and reads lines when asked, from the file being written, from the output file once it
// is in place, or from what is still in its buffers. It keeps the lines of a plan without a target too. An
// output file in place is opened only for each batch of rows read, sharing it with every other program, and
// closed again: the list holds nothing open against the user's files, which may be moved, removed or replaced
// while it shows them (rows of a file that is no longer the one written then read as empty). Given an aside
// folder, what it would otherwise keep in the output folder (a body file with a name once saved, the files of
// a run that failed part way) moves there (see LetGoOfOutputFolder).
class StreamingLineList : public LineList {
public:
    static constexpr std::size_t kHeadLines = 3;

    explicit StreamingLineList(std::filesystem::path folder, FileMethods methods = {}, bool readable = false);
    ~StreamingLineList() override = default;
    StreamingLineList(const StreamingLineList&) = delete;
    StreamingLineList& operator=(const StreamingLineList&) = delete;

    bool WantsPlan() const override { return true; }
    void Plan(const ListPlan& plan) override;
    void Append(std::string_view line) override;
    bool TakesPieces() const override { return true; }
    void AppendPiece(std::string_view piece) override;
    void Insert(std::size_t position, std::string_view line) override;
    void InsertHead(std::size_t position, const HeadLine& line) override;
    std::size_t Count() const override { return m_head.size() + m_bodyLines; }
    void Clear() override;
    void SaveToFile(const std::filesystem::path& file, const std::string& shownName) override;
    // With LF line ends: the body is copied without its CRs (no line holds one), with no file in between.
    void SaveToFileLf(const std::filesystem::path& file, const std::string& shownName) override;

    // Waits, if need be, until a line of `bytes` bytes can be appended without waiting for the disk (see
    // OutputFile::WaitForRoom); SIZE_MAX: until nothing is being written.
    void WaitForRoom(std::size_t bytes) {
        if (m_out)
            m_out->WaitForRoom(bytes);
    }
    // Once every line has reached the system: starts writing the file to the disk, so that putting it in the
    // place of an older file is quick.
    void StartWriteBack() {
        if (m_out)
            m_out->StartWriteBack();
    }
    // Hands every line written so far to the disk without waiting for it (WaitForRoom(SIZE_MAX) waits).
    void StartFlush() {
        if (m_out)
            m_out->StartFlush();
    }

    // The folder of body files made from now on (the list's own, given at construction, until then).
    void SetFolder(std::filesystem::path folder) { m_folder = std::move(folder); }
    // Readable lists: the folder of the scratch files that keep lines away from the output folder (the system's
    // temporary folder, say); none until given.
    void SetAsideFolder(std::filesystem::path folder) { m_asideFolder = std::move(folder); }
    // Readable lists, once nothing is written to the list any more (a run failed part way): a planned file
    // that was never put in place, or a body file, is copied to a scratch file in the aside folder and removed,
    // so that nothing of the list stays in the output folder; rows are read from the copy (empty when it could
    // not be made).
    void LetGoOfOutputFolder();

    // Readable lists only: the first `maxBytes` bytes of line `i` (below Count()), with `cut` telling whether
    // the line is longer; empty when the line cannot be read (its file failed).
    std::string Read(std::size_t i, std::size_t maxBytes, bool& cut);

private:
    enum class Mode {
        Body,    // no plan: later lines go to a body file, copied into the output file when saved
        Planned, // every line goes straight into the output file
        Counted, // never saved: lines are counted
    };

    void Save(const std::filesystem::path& file, const std::string& shownName, bool lf);
    void CopyWithoutCarriageReturns(std::FILE* body, OutputFile& out, const std::string& shownName);
    void OpenBody();
    bool FlushBody();
    void FailBody(bool creating);
    // Whether the next line appended whole is one of the first lines held in memory.
    bool HoldsNextLine() const { return m_bodyLines == 0 && !m_headEnded && m_head.size() < kHeadLines; }
    // The bytes of a line after the first lines (or a piece of one), and the line end that ends it.
    void WriteBody(std::string_view bytes);
    void WritePlanned(std::string_view bytes);
    void EndBodyLine();
    void SavePlanned(const std::filesystem::path& file, bool lf);
    // Copies `size` bytes of the list's file from `offset`: through the cache when they are few.
    bool ReadBytes(std::uint64_t offset, char* into, std::size_t size);
    bool ReadUncached(std::uint64_t offset, char* into, std::size_t size);
    // Reads from the output file in place, opened for this read alone; false when it is gone or is no longer
    // the file written.
    bool ReadSaved(std::uint64_t offset, char* into, std::size_t size) const;
    // Copies the first `size` bytes read by `read` (in chunks) into a new scratch file of the aside folder,
    // `kept`; false (nothing kept) on failure.
    bool CopyAside(TemporaryFile& kept, std::uint64_t size,
                   const std::function<bool(std::uint64_t, char*, std::size_t)>& read);
    // A readable body file with a name in its folder, saved: it goes on in the aside folder.
    void MoveBodyAside();

    std::filesystem::path m_folder;
    FileMethods m_methods;
    std::vector<HeadLine> m_head;
    bool m_headEnded = false; // a line given in pieces ended the first lines
    std::size_t m_bodyLines = 0;
    bool m_inPieces = false;       // a line is being given in pieces
    std::uint64_t m_lineStart = 0; // where the line being written starts in the list's file
    std::uint64_t m_lineSize = 0;  // its bytes so far
    TemporaryFile m_body;
    ByteBuffer m_buffer;
    std::size_t m_used = 0;
    int m_failure = 0; // errno of a body file that failed, 0 when none
    bool m_failedCreating = false;

    Mode m_mode = Mode::Body;
    ListPlan m_plan;
    std::unique_ptr<OutputFile> m_out;   // planned: the file being written
    std::exception_ptr m_plannedFailure; // planned: why the file could not be made or written

    // Readable lists: where each line after the first lines starts in the list's file (the body file, or the
    // output file when planned), and where the last one ends.
    bool m_readable;
    LineIndex m_index;
    std::uint64_t m_bodyFlushed = 0;    // bytes of the body file handed to the system
    std::filesystem::path m_bodyFolder; // where the body file is
    // The planned file in place, and its identity when it was put there: read only while it is that file.
    std::filesystem::path m_savedPath;
    std::optional<FileIdentity> m_savedIdentity;
    std::filesystem::path m_asideFolder;
    TemporaryFile m_kept; // planned: the copy of a file never put in place (see LetGoOfOutputFolder)
    std::string m_cache;  // bytes of the file from m_cacheAt, for rows read one after another
    std::uint64_t m_cacheAt = 0;
};

} // namespace quillmar
