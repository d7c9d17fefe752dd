// SPDX-License-Identifier: GPL-2.0-or-later
// Streaming line lists; with a plan every line is written once, straight into the output file.
#include "core/lists/StreamingLineList.h"

#include "core/base/SplitError.h"
#include "core/files/FileFault.h"
#include "core/lists/CountingLineList.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quillmar {

namespace {
// Collects lines in order, holds the first few in memory and sends the rest to disk. Without a
// plan they pass through a shared buffer into a body file, always with CRLF ends, which saving
// copies behind the first lines. With a planned target they go directly into the output file, and
// saving checks the first lines and commits it. Otherwise lines may only be counted. File failures
// are remembered while lines arrive and thrown at saving. Readable lists also index each later
// line's offset and size, so rows can be fetched from whichever file or buffer holds them.
constexpr std::size_t kBodyBuffer = std::size_t{1} << 20;
// A plan's first lines are those a counting list keeps.
static_assert(StreamingLineList::kHeadLines == CountingLineList::kHeadLines);
} // namespace

StreamingLineList::StreamingLineList(std::filesystem::path folder, FileMethods methods, bool readable)
    : m_folder(std::move(folder)), m_methods(methods), m_readable(readable) {}

// Must run before anything else can change errno, since it records the error of the call that just
// failed. EIO stands in when errno is 0, because a zero `m_failure` means that nothing failed.
// Once set, it keeps later lines from opening a new body until Clear().
void StreamingLineList::FailBody(bool creating) {
    m_failure = errno != 0 ? errno : EIO;
    m_failedCreating = creating;
    m_body.Discard();
    m_used = 0;
}

void StreamingLineList::OpenBody() {
    // Cleared first so that a creation that fails without setting errno is recorded as EIO, not as
    // some older error.
    errno = 0;
    if (!m_body.Create(m_folder, FileUse::Scratch, m_methods.temporary)) {
        FailBody(true);
        return;
    }
    m_bodyFolder = m_folder;
    if (m_buffer.size() == 0)
        m_buffer = ByteBuffer(kBodyBuffer);
    m_used = 0;
}

// `m_bodyFlushed + m_used` is the body's logical length. A successful flush moves bytes from the
// second term to the first and leaves the sum alone, so line starts taken before and after it
// agree.
bool StreamingLineList::FlushBody() {
    if (m_used == 0)
        return true;
    if (!WriteAll(m_body.File(), m_buffer.data(), m_used)) {
        FailBody(false);
        return false;
    }
    m_bodyFlushed += m_used;
    m_used = 0;
    return true;
}

void StreamingLineList::Plan(const ListPlan& plan) {
    // Clear() sets the mode back to Body, so the mode has to be chosen after it.
    Clear();
    if (plan.target.empty()) {
        // A readable list keeps the lines to show them.
        m_mode = m_readable ? Mode::Body : Mode::Counted;
        return;
    }
    m_mode = Mode::Planned;
    m_plan = plan;
    const std::string_view end = plan.lf ? "\n" : "\r\n";
    try {
        m_out = std::make_unique<OutputFile>(plan.target, plan.shownName, m_methods,
                                             m_readable ? FileUse::Reread : FileUse::Write);
        // These lines go into the file only; `m_head` stays empty. The run still appends or
        // inserts its own first lines, and SavePlanned compares the two.
        for (const HeadLine& line : plan.head) {
            line.WriteTo([&](std::string_view bytes) { m_out->Write(bytes); });
            m_out->Write(end);
        }
    } catch (const SplitError&) {
        // Kept for SavePlanned to rethrow. With `m_out` gone, later lines are still counted but
        // neither written nor indexed.
        m_plannedFailure = std::current_exception();
        m_out.reset();
    }
}

void StreamingLineList::WritePlanned(std::string_view bytes) {
    if (!m_out)
        return;
    try {
        m_out->Write(bytes);
    } catch (const SplitError&) {
        m_plannedFailure = std::current_exception();
        m_out.reset();
    }
}

void StreamingLineList::WriteBody(std::string_view bytes) {
    // Counted before any early return, and the line end passes through here too, so the indexed
    // size includes it.
    m_lineSize += bytes.size();
    if (m_mode == Mode::Planned)
        return WritePlanned(bytes);
    if (m_mode == Mode::Counted || m_failure != 0 || bytes.empty())
        return;
    // Compared by the room left: with 1,048,000 of 1,048,576 bytes used, a piece of 600 bytes does
    // not fit in the remaining 576, so the buffer is flushed and the piece lands at its start.
    if (bytes.size() > m_buffer.size() - m_used) {
        if (!FlushBody())
            return;
        // The flush above must come first, or these bytes would overtake the buffered ones in the
        // file.
        if (bytes.size() > m_buffer.size()) {
            // Longer than the buffer: straight to the file.
            if (!WriteAll(m_body.File(), bytes.data(), bytes.size()))
                FailBody(false);
            else
                m_bodyFlushed += bytes.size();
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

// Starts a line after the first lines: counted, its start noted, its file made when it is the first.
void StreamingLineList::EndBodyLine() {
    // The mode is tested first because Clear() leaves the old `m_plan` in place. A body line gets
    // CRLF even when the list is later saved with LF; the conversion happens at saving.
    const bool lf = m_mode == Mode::Planned && m_plan.lf;
    WriteBody(lf ? "\n" : "\r\n");
    // Tested after the line end is written, so a line that failed part way is not indexed. As
    // failures last until Clear(), the index covers an unbroken run of lines from the first one
    // after the head.
    if (m_readable && m_mode != Mode::Counted && (m_mode == Mode::Planned ? m_out != nullptr : m_failure == 0))
        m_index.Add(m_lineStart, m_lineSize);
    m_inPieces = false;
}

void StreamingLineList::AppendPiece(std::string_view piece) {
    if (!m_inPieces) {
        // A line given in pieces is long: it ends the first lines.
        m_headEnded = true;
        m_inPieces = true;
        // Counted at its first piece, so Count() includes a line that is not finished yet.
        ++m_bodyLines;
        if (m_mode == Mode::Body && m_failure == 0 && !m_body.IsOpen())
            OpenBody();
        // Noted before any byte of the line is written. The 0 of a failed planned file is never
        // used, as such a line is not indexed.
        m_lineStart = m_mode == Mode::Planned ? (m_out ? m_out->Size() : 0) : m_bodyFlushed + m_used;
        m_lineSize = 0;
    }
    WriteBody(piece);
}

void StreamingLineList::Append(std::string_view line) {
    // After pieces, this call gives the rest of the same line and ends it: pieces "ab" and "cd",
    // then Append("ef"), make one line "abcdef", counted once and indexed with 8 bytes including
    // CRLF.
    if (m_inPieces) {
        WriteBody(line);
        return EndBodyLine();
    }
    if (HoldsNextLine()) {
        m_head.emplace_back(std::string(line));
        return;
    }
    ++m_bodyLines;
    if (m_mode == Mode::Counted)
        return;
    if (m_mode == Mode::Body && m_failure == 0 && !m_body.IsOpen())
        OpenBody();
    m_lineStart = m_mode == Mode::Planned ? (m_out ? m_out->Size() : 0) : m_bodyFlushed + m_used;
    m_lineSize = 0;
    WriteBody(line);
    EndBodyLine();
}

void StreamingLineList::Insert(std::size_t position, std::string_view line) {
    InsertHead(position, std::string(line));
}

void StreamingLineList::InsertHead(std::size_t position, const HeadLine& line) {
    // With 3 lines in memory and 10 after them, position 3 still works (just before the first
    // streamed line), 4 to 13 are a logic error, and 14 is beyond the list. Inserting changes no
    // file offsets, as the index covers only streamed lines.
    if (position > Count())
        ThrowUnableToInsert();
    if (position > m_head.size())
        throw std::logic_error("StreamingLineList: insert beyond the lines held in memory");
    m_head.insert(m_head.begin() + static_cast<std::ptrdiff_t>(position), line);
}

void StreamingLineList::Clear() {
    m_head.clear();
    m_headEnded = false;
    m_inPieces = false;
    m_bodyLines = 0;
    m_body.Discard();
    m_used = 0;
    m_failure = 0;
    m_mode = Mode::Body;
    m_out.reset();
    m_plannedFailure = nullptr;
    m_index.Clear();
    m_bodyFlushed = 0;
    m_savedPath.clear();
    m_savedIdentity.reset();
    m_kept.Discard();
    // Offsets start again at 0 for the next file, so cached bytes of the old one would be taken
    // for its lines.
    m_cache.clear();
    m_cacheAt = 0;
}

void StreamingLineList::SaveToFile(const std::filesystem::path& file, const std::string& shownName) {
    Save(file, shownName, false);
}

void StreamingLineList::SaveToFileLf(const std::filesystem::path& file, const std::string& shownName) {
    Save(file, shownName, true);
}

void StreamingLineList::SavePlanned(const std::filesystem::path& file, bool lf) {
    // Comes before the check of `m_out`, which a failure has also reset; otherwise the real reason
    // would be hidden behind a logic error.
    if (m_plannedFailure)
        std::rethrow_exception(m_plannedFailure);
    if (!m_out || file != m_plan.target || lf != m_plan.lf)
        throw std::logic_error("StreamingLineList: saved otherwise than planned");
    // The planned first lines are already in the file: they must be the lines the list holds now. Read twice,
    // a population gives the same lines unless the master file changed in between.
    if (m_head != m_plan.head)
        throw CannotCreateFile(m_plan.shownName, "the master file changed while it was read");
    // Taken out of the list before the commit, so that the list lets go of it even if Commit()
    // throws. A second save without a new plan is then a logic error.
    const std::unique_ptr<OutputFile> out = std::move(m_out);
    out->Commit();
    // The lines are read from the file in place from now on, as long as it is the file written.
    if (m_readable) {
        m_savedPath = file;
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> placed(OpenBrieflyForReading(file), &std::fclose);
        // Without an identity ReadSaved refuses to read, so a file that cannot be opened here
        // shows empty rows.
        if (placed)
            m_savedIdentity = IdentityOfOpen(placed.get());
    }
}

bool StreamingLineList::ReadSaved(std::uint64_t offset, char* into, std::size_t size) const {
    // A missing identity must be refused here: two empty optionals compare equal, and the test
    // below would then accept a file it knows nothing about.
    if (m_savedPath.empty() || !m_savedIdentity)
        return false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenBrieflyForReading(m_savedPath), &std::fclose);
    // The identity is taken from the open handle, not the path, so the file checked is the file
    // read even if the path is replaced meanwhile.
    return file && IdentityOfOpen(file.get()) == m_savedIdentity && SeekTo(file.get(), offset) &&
           std::fread(into, 1, size, file.get()) == size;
}

// Uses `m_buffer` as its copy buffer and overwrites it: a caller with body bytes still in there
// must flush them first, as MoveBodyAside does. Planned lines never pass through it.
bool StreamingLineList::CopyAside(TemporaryFile& kept, std::uint64_t size,
                                  const std::function<bool(std::uint64_t, char*, std::size_t)>& read) {
    if (m_asideFolder.empty() || !kept.Create(m_asideFolder, FileUse::Scratch, m_methods.temporary))
        return false;
    if (m_buffer.size() == 0)
        m_buffer = ByteBuffer(kBodyBuffer);
    for (std::uint64_t at = 0; at < size;) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.size(), size - at));
        if (!read(at, m_buffer.data(), chunk) || !WriteAll(kept.File(), m_buffer.data(), chunk)) {
            kept.Discard();
            return false;
        }
        at += chunk;
    }
    return true;
}

void StreamingLineList::MoveBodyAside() {
    if (m_asideFolder.empty() || m_bodyFolder == m_asideFolder || !FlushBody())
        return;
    std::FILE* body = m_body.File();
    TemporaryFile aside;
    const bool copied = CopyAside(aside, m_bodyFlushed, [body](std::uint64_t offset, char* into, std::size_t size) {
        return SeekTo(body, offset) && std::fread(into, 1, size, body) == size;
    });
    if (!copied) {
        // The body stays where it is, still read and written at its end.
        SeekTo(body, m_bodyFlushed);
        return;
    }
    // The copy has the same bytes at the same offsets, so the index and `m_bodyFlushed` stay
    // valid, and it stands at its end, ready for the next write. The old body now belongs to
    // `aside` and goes with it on return.
    m_body.Swap(aside);
    m_bodyFolder = m_asideFolder;
    m_cache.clear();
    m_cacheAt = 0;
}

void StreamingLineList::LetGoOfOutputFolder() {
    if (!m_readable)
        return;
    if (m_mode == Mode::Body) {
        if (m_body.IsOpen())
            MoveBodyAside();
        return;
    }
    if (m_mode != Mode::Planned || !m_out)
        return;
    OutputFile* out = m_out.get();
    // Only the bytes the index reaches are ever read; the copy ends there.
    CopyAside(m_kept, m_index.End(),
              [out](std::uint64_t offset, char* into, std::size_t size) { return out->ReadBack(offset, into, size); });
    // Only after the copy, which reads through `out`. If the copy failed, neither a kept file nor
    // a saved path is there, and reads return false.
    m_out.reset();
    m_cache.clear();
    m_cacheAt = 0;
}

bool StreamingLineList::ReadUncached(std::uint64_t offset, char* into, std::size_t size) {
    if (m_mode == Mode::Planned) {
        if (m_out)
            return m_out->ReadBack(offset, into, size);
        if (m_kept.IsOpen())
            return SeekTo(m_kept.File(), offset) && std::fread(into, 1, size, m_kept.File()) == size;
        return ReadSaved(offset, into, size);
    }
    if (!m_body.IsOpen())
        return false;
    // A range may straddle the file and the buffer: with 1000 bytes flushed, 30 bytes from offset
    // 990 are 10 from the file and 20 from the start of the buffer.
    if (offset < m_bodyFlushed) {
        // Through the handle that writes the body, then back to its end for the next write.
        const auto fromFile = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_bodyFlushed - offset));
        std::FILE* body = m_body.File();
        const bool read = SeekTo(body, offset) && std::fread(into, 1, fromFile, body) == fromFile;
        if (!SeekTo(body, m_bodyFlushed) || !read)
            return false;
        into += fromFile;
        size -= fromFile;
        offset += fromFile;
    }
    if (size > 0)
        std::memcpy(into, m_buffer.data() + (offset - m_bodyFlushed), size);
    return true;
}

bool StreamingLineList::ReadBytes(std::uint64_t offset, char* into, std::size_t size) {
    constexpr std::size_t kCache = std::size_t{256} << 10;
    // Reads above 64 KiB go past the cache, so a long line does not push out its neighbours, and
    // whatever remains fits in one window.
    if (size > kCache / 4)
        return ReadUncached(offset, into, size);
    // Going backwards, the window ends where the request ends: for 100 bytes at 900,000 with the
    // cache further on, it starts at 900,100 - 262,144 = 637,956. Near the start of the file it
    // begins at 0.
    if (offset < m_cacheAt || offset + size > m_cacheAt + m_cache.size()) {
        // Rows are read one after another, forwards or backwards: the cache is filled in that direction.
        const std::uint64_t from = offset < m_cacheAt ? (offset + size > kCache ? offset + size - kCache : 0) : offset;
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kCache, m_index.End() - from));
        m_cache.resize(length);
        if (!ReadUncached(from, m_cache.data(), length)) {
            m_cache.clear();
            m_cacheAt = 0;
            // The window may reach bytes that cannot be read although the requested ones can, so
            // those are tried alone.
            return ReadUncached(offset, into, size);
        }
        m_cacheAt = from;
    }
    std::memcpy(into, m_cache.data() + (offset - m_cacheAt), size);
    return true;
}

std::string StreamingLineList::Read(std::size_t i, std::size_t maxBytes, bool& cut) {
    cut = false;
    if (i < m_head.size())
        return m_head[i].Start(maxBytes, cut);
    const std::size_t k = i - m_head.size();
    if (!m_readable || k >= m_index.Count())
        return {};
    const std::size_t lineEnd = m_mode == Mode::Planned && m_plan.lf ? 1 : 2;
    // The indexed size includes the line end: "abc" is 4 bytes in a planned LF file and 5
    // elsewhere, and gives 3 either way.
    const auto size = static_cast<std::size_t>(m_index.Size(k) - lineEnd);
    cut = size > maxBytes;
    std::string line(std::min(size, maxBytes), '\0');
    if (!line.empty() && !ReadBytes(m_index.Start(k), line.data(), line.size()))
        return {};
    return line;
}

void StreamingLineList::Save(const std::filesystem::path& file, const std::string& shownName, bool lf) {
    if (m_mode == Mode::Planned)
        return SavePlanned(file, lf);
    if (m_mode == Mode::Counted)
        throw std::logic_error("StreamingLineList: a list planned never to be saved was saved");
    // Checked before the output file is made, so a list that has lost lines does not start one.
    if (m_failure != 0) {
        const std::string reason = FileFaultReason(m_failure);
        throw m_failedCreating ? CannotCreateFile(shownName, reason) : StreamWriteError(shownName, reason);
    }
    OutputFile out(file, shownName, m_methods);
    for (const HeadLine& line : m_head) {
        line.WriteTo([&](std::string_view bytes) { out.Write(bytes); });
        out.Write(lf ? "\n" : "\r\n");
    }
    if (m_body.IsOpen()) {
        // The body is read back through the handle that wrote it (a second handle could be refused where
        // files are shared for reading only), then the handle goes back to the end for later lines.
        std::FILE* body = m_body.File();
        if (!FlushBody())
            throw StreamWriteError(shownName, FileFaultReason(m_failure));
        errno = 0;
        // Pushes out what the stream still buffers: a copy made through the descriptor would miss
        // it.
        if (std::fflush(body) != 0)
            throw StreamWriteError(shownName, FileFaultReason(errno));
        if (lf)
            CopyWithoutCarriageReturns(body, out, shownName);
        else
            out.AppendFile(body);
        errno = 0;
        if (std::fseek(body, 0, SEEK_END) != 0)
            throw StreamWriteError(shownName, FileFaultReason(errno));
    }
    out.Commit();
    // A body with a name in the output folder would be held there while the list is shown.
    if (m_readable && m_body.IsOpen() && m_body.HasName())
        MoveBodyAside();
}

void StreamingLineList::CopyWithoutCarriageReturns(std::FILE* body, OutputFile& out, const std::string& shownName) {
    errno = 0;
    if (std::fseek(body, 0, SEEK_SET) != 0)
        throw StreamWriteError(shownName, FileFaultReason(errno));
    for (;;) {
        // The buffer is free for this because Save has flushed it.
        const std::size_t n = std::fread(m_buffer.data(), 1, m_buffer.size(), body);
        const char* from = m_buffer.data();
        const char* const end = from + n;
        // Each CR is dropped by itself, so a CRLF split between two reads needs no care:
        // "ab\r\ncd\r\n" is written as "ab", "\ncd", "\n".
        while (from != end) {
            const auto* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
            const char* const stop = cr != nullptr ? cr : end;
            out.Write(std::string_view(from, static_cast<std::size_t>(stop - from)));
            from = cr != nullptr ? cr + 1 : end;
        }
        // A short read means the end or an error. A body that is an exact multiple of the buffer
        // takes one more read, which returns 0 bytes and ends here.
        if (n < m_buffer.size()) {
            if (std::ferror(body))
                throw StreamWriteError(shownName, FileFaultReason(errno != 0 ? errno : EIO));
            return;
        }
    }
}

} // namespace quillmar
