// SPDX-License-Identifier: GPL-2.0-or-later
// Line lists held in memory, and saving them with either line end.
#include "core/lists/LineList.h"

#include "core/files/FileFault.h"
#include "core/files/OutputFile.h"
#include "core/platform/Platform.h"
#include "core/base/SplitError.h"
#include "core/files/TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillmar {

// Holds lines in memory and writes them out with either line end. Append and Insert copy the text
// through Store into large blocks that NewBlock supplies, and a separate index of views alone
// records the order, which both saves then walk. Clear empties the index and recycles the blocks,
// so a view taken earlier must not be used after it. A list with no LF writer of its own gets one
// built on its SaveToFile.
void ThrowUnableToInsert() {
    throw SplitError("Unable to insert a line");
}

void LineList::SaveToFileLf(const std::filesystem::path& file, const std::string& shownName) {
    // The lines go with CR LF to a hidden file beside `file` (its name registered, so that an interrupted run
    // removes it too), which is then copied into `file` without its CRs.
    struct Scratch {
        std::filesystem::path path;
        int slot = -1;
        std::FILE* in = nullptr;
        ~Scratch() {
            if (in != nullptr)
                std::fclose(in);
            // The file is closed first, since Windows can refuse to remove an open one; the error
            // code overload keeps a failed removal from throwing out of a destructor.
            std::error_code ec;
            std::filesystem::remove(path, ec);
            UnregisterTemporaryName(slot);
        }
    } scratch{TemporaryNameIn(file.parent_path())};
    scratch.slot = RegisterTemporaryName(scratch.path);
    SaveToFile(scratch.path, shownName);
    errno = 0;
    scratch.in = OpenForReading(scratch.path);
    if (scratch.in == nullptr)
        throw CannotCreateFile(shownName, FileFaultReason(errno != 0 ? errno : EIO));
    OutputFile out(file, shownName);
    std::vector<char> block(std::size_t{1} << 20);
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(block.data(), 1, block.size(), scratch.in);
        // Zero means either the end of the file or a read error; ferror after the loop tells them
        // apart before the output is committed.
        if (n == 0)
            break;
        const char* from = block.data();
        const char* const end = from + n;
        while (from != end) {
            // "ab\r\ncd" is written as "ab" and "\ncd". A CR on the last byte of a block needs no
            // carried state, as its LF simply opens the next block.
            const char* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
            const char* stop = cr != nullptr ? cr : end;
            out.Write(std::string_view(from, static_cast<std::size_t>(stop - from)));
            from = cr != nullptr ? cr + 1 : end;
        }
    }
    if (std::ferror(scratch.in))
        throw StreamWriteError(shownName, FileFaultReason(errno != 0 ? errno : EIO));
    out.Commit();
}

MemoryLineList::~MemoryLineList() {
    Clear();
    for (char* b : m_spare)
        FreeBlock(b);
}

char* MemoryLineList::NewBlock(std::size_t size) {
    char* data = nullptr;
    // Only blocks of the standard size are pooled, so a spare one fits without a size check.
    if (size == kBlockSize && !m_spare.empty()) {
        data = m_spare.back();
        m_spare.pop_back();
    } else {
        data = static_cast<char*>(AllocateBlock(size));
    }
    m_blocks.push_back({data, size});
    return data;
}

std::string_view MemoryLineList::Store(std::string_view line) {
    if (line.empty())
        return {};
    if (line.size() > kBlockSize / 4) {
        // A long line gets a block of its own; the current block keeps filling.
        char* block = NewBlock(line.size());
        std::memcpy(block, line.data(), line.size());
        return {block, line.size()};
    }
    // The tail given up here is shorter than the line, so a block change wastes less than 512 KiB
    // of the 2 MiB.
    if (kBlockSize - m_blockUsed < line.size()) {
        m_current = NewBlock(kBlockSize);
        m_blockUsed = 0;
    }
    char* at = m_current + m_blockUsed;
    std::memcpy(at, line.data(), line.size());
    m_blockUsed += line.size();
    return {at, line.size()};
}

void MemoryLineList::Append(std::string_view line) {
    m_index.push_back(Store(line));
}

void MemoryLineList::Insert(std::size_t position, std::string_view line) {
    if (position > m_index.size())
        ThrowUnableToInsert();
    // The bytes go wherever there is room; only the views behind the position shift.
    const std::string_view stored = Store(line);
    m_index.insert(m_index.begin() + static_cast<std::ptrdiff_t>(position), stored);
}

void MemoryLineList::Clear() {
    // The swap gives the index's memory back, which clear() would keep.
    std::vector<std::string_view>().swap(m_index);
    for (const Block& b : m_blocks) {
        if (b.size == kBlockSize)
            m_spare.push_back(b.data);
        else
            FreeBlock(b.data);
    }
    m_blocks.clear();
    m_current = nullptr;
    // A count of "full" makes the next short line fetch a block before the null m_current is used.
    m_blockUsed = kBlockSize;
}

void MemoryLineList::SaveToFile(const std::filesystem::path& file, const std::string& shownName) {
    OutputFile out(file, shownName);
    for (const std::string_view line : m_index)
        out.WriteLine(line);
    out.Commit();
}

void MemoryLineList::SaveToFileLf(const std::filesystem::path& file, const std::string& shownName) {
    OutputFile out(file, shownName);
    for (const std::string_view line : m_index) {
        out.Write(line);
        out.Write("\n");
    }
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
