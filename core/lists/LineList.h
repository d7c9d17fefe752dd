// SPDX-License-Identifier: GPL-2.0-or-later
// The line list a run fills for each output file, and the plan that tells a list its file ahead.
#pragma once

#include "core/lists/HeadLine.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// What a run knows of a list's file before the population's first line reaches it, having read the population
// ahead: where the file goes and the lines it will start with (its first lines, count line included, as they
// stand when it is saved) and its line ends. A list that has it can write every line straight into the file.
// A plan without a target says that the lines will never be saved.
struct ListPlan {
    std::filesystem::path target;
    std::string shownName;
    std::vector<HeadLine> head;
    bool lf = false; // saved with SaveToFileLf (LF line ends), not SaveToFile (CR LF)
};

// An ordered list of text lines: the run's working store for one output file (or the log).
class LineList {
public:
    virtual ~LineList() = default;

    // Whether the list writes better knowing its plan (the run then reads each population twice).
    virtual bool WantsPlan() const { return false; }
    // The plan of the population that starts now; given after Clear() and before the first line.
    virtual void Plan(const ListPlan& /*plan*/) {}

    virtual void Append(std::string_view line) = 0;
    // Whether the list takes a long line in pieces (AppendPiece), not only whole.
    virtual bool TakesPieces() const { return false; }
    // The first bytes of a line that the next Append() completes with its rest; any number of them, in order.
    // Only for a list that TakesPieces(). A list that keeps its first lines in memory for inserts (one that
    // streams its lines) keeps no line given in pieces among them: such a line ends them, and inserts may come
    // among the lines before it only, as a run inserts (its header, count and leading lines).
    virtual void AppendPiece(std::string_view /*piece*/) {}
    // Inserts at a 0-based position from 0 to Count(); beyond that throws SplitError("Unable to insert a line").
    virtual void Insert(std::size_t position, std::string_view line) = 0;
    // Inserts a first line, as Insert does; a list that writes its first lines as they are made keeps a made
    // line's maker, any other the whole line.
    virtual void InsertHead(std::size_t position, const HeadLine& line) { Insert(position, line.Whole()); }
    virtual std::size_t Count() const = 0;
    virtual void Clear() = 0;
    // Writes every line in order, each followed by CR LF, to `file` (atomically: see OutputFile).
    // `shownName` is the name that error messages carry.
    virtual void SaveToFile(const std::filesystem::path& file, const std::string& shownName) = 0;
    // The same with each line followed by LF alone, for the programs that want Unix line ends. By default the
    // list is saved with CR LF to a temporary file beside `file`, which is then copied without its CRs (no
    // line holds a CR); a list that can write LF itself does so.
    virtual void SaveToFileLf(const std::filesystem::path& file, const std::string& shownName);
};

// Lines held in memory: the bytes in large blocks that never move, and a compact index, so a line costs its
// bytes plus 16 bytes, not a heap block of its own, and a growing list never copies what it holds.
class MemoryLineList : public LineList {
public:
    void Append(std::string_view line) override;
    void Insert(std::size_t position, std::string_view line) override;
    std::size_t Count() const override { return m_index.size(); }
    void Clear() override;
    void SaveToFile(const std::filesystem::path& file, const std::string& shownName) override;
    void SaveToFileLf(const std::filesystem::path& file, const std::string& shownName) override;

    std::string_view Line(std::size_t i) const { return m_index[i]; }
    std::vector<std::string> Lines() const;

    MemoryLineList() = default;
    ~MemoryLineList() override;
    MemoryLineList(const MemoryLineList&) = delete;
    MemoryLineList& operator=(const MemoryLineList&) = delete;

private:
    static constexpr std::size_t kBlockSize = std::size_t{2} << 20;
    std::string_view Store(std::string_view line);
    char* NewBlock(std::size_t size);

    struct Block {
        char* data;
        std::size_t size;
    };
    std::vector<Block> m_blocks;
    // Emptied blocks of the standard size, kept for the next population: a population about as large as the
    // last one then costs no new memory from the system.
    std::vector<char*> m_spare;
    char* m_current = nullptr;
    std::size_t m_blockUsed = kBlockSize; // bytes used in the current block (full: a new block is needed)
    std::vector<std::string_view> m_index;
};

// Throws the failure of an insertion beyond the end of a list.
[[noreturn]] void ThrowUnableToInsert();

} // namespace quillmar
