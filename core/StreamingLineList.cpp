// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "StreamingLineList.h"

#include "CountingLineList.h"
#include "FileFault.h"
#include "Platform.h"
#include "SplitError.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quillmar {

namespace {
// Keeps a list's first lines in memory and sends later ones elsewhere, depending on the mode:
// through this 1 MiB buffer to a temporary body file, straight into the planned output file, or
// nowhere when they are only counted. Plan picks the mode and must come before the lines, as it
// clears the list; Clear goes back to the body file. Failures while lines arrive are stored and
// thrown by the save, so Append can go on counting.
constexpr std::size_t kBodyBuffer = std::size_t{1} << 20;
// A plan's first lines are those a counting list keeps.
static_assert(StreamingLineList::kHeadLines == CountingLineList::kHeadLines);
} // namespace

StreamingLineList::StreamingLineList(std::filesystem::path folder, FileMethods methods)
    : m_folder(std::move(folder)), m_methods(methods) {}

// errno is read before Discard can change it. EIO stands in for 0, because a zero m_failure means
// that nothing failed.
void StreamingLineList::FailBody(bool creating) {
    m_failure = errno != 0 ? errno : EIO;
    m_failedCreating = creating;
    m_body.Discard();
    m_used = 0;
}

void StreamingLineList::OpenBody() {
    errno = 0;
    if (!m_body.Create(m_folder, FileUse::Scratch, m_methods.temporary)) {
        FailBody(true);
        return;
    }
    if (m_buffer.size() == 0)
        m_buffer = ByteBuffer(kBodyBuffer);
    m_used = 0;
}

bool StreamingLineList::FlushBody() {
    if (m_used == 0)
        return true;
    if (!WriteAll(m_body.File(), m_buffer.data(), m_used)) {
        FailBody(false);
        return false;
    }
    m_used = 0;
    return true;
}

// An empty target means the list will only be counted. Otherwise the output is opened and the
// planned first lines written at once, so later lines need no body file; this works only if those
// lines, the count line included, are known beforehand.
void StreamingLineList::Plan(const ListPlan& plan) {
    Clear();
    if (plan.target.empty()) {
        m_mode = Mode::Counted;
        return;
    }
    m_mode = Mode::Planned;
    m_plan = plan;
    const std::string_view end = plan.lf ? "\n" : "\r\n";
    try {
        m_out = std::make_unique<OutputFile>(plan.target, plan.shownName, m_methods);
        for (const std::string& line : plan.head) {
            m_out->Write(line);
            m_out->Write(end);
        }
    } catch (const SplitError&) {
        m_plannedFailure = std::current_exception();
        m_out.reset();
    }
}

void StreamingLineList::AppendPlanned(std::string_view line) {
    if (!m_out)
        return;
    try {
        m_out->Write(line);
        m_out->Write(m_plan.lf ? "\n" : "\r\n");
    } catch (const SplitError&) {
        m_plannedFailure = std::current_exception();
        m_out.reset();
    }
}

void StreamingLineList::Append(std::string_view line) {
    if (m_bodyLines == 0 && m_head.size() < kHeadLines) {
        m_head.emplace_back(line);
        return;
    }
    // Counted before anything can fail, so Count() stays right after an error or in counted mode.
    ++m_bodyLines;
    if (m_mode == Mode::Planned)
        return AppendPlanned(line);
    if (m_mode == Mode::Counted)
        return;
    if (m_failure == 0 && !m_body.IsOpen())
        OpenBody();
    if (m_failure != 0)
        return;
    // The 2 is for CR and LF. With 1048576 bytes of buffer, a line of 1048574 characters just
    // fits; one more and it is written directly, after the flush that keeps the lines in order.
    const std::size_t need = line.size() + 2;
    if (need > m_buffer.size() - m_used) {
        if (!FlushBody())
            return;
        if (need > m_buffer.size()) {
            // A line longer than the buffer goes straight to the file.
            if (!WriteAll(m_body.File(), line.data(), line.size()) || !WriteAll(m_body.File(), "\r\n", 2))
                FailBody(false);
            return;
        }
    }
    char* out = m_buffer.data() + m_used;
    // An empty line may come as a view with a null pointer, which memcpy must never be given.
    if (!line.empty())
        std::memcpy(out, line.data(), line.size());
    out[line.size()] = '\r';
    out[line.size() + 1] = '\n';
    m_used += need;
}

void StreamingLineList::Insert(std::size_t position, std::string_view line) {
    if (position > Count())
        ThrowUnableToInsert();
    // Equal to the size is allowed: the line then goes after the last one in memory and before the
    // body. Anything further would lie inside the body file.
    if (position > m_head.size())
        throw std::logic_error("StreamingLineList: insert beyond the lines held in memory");
    m_head.insert(m_head.begin() + static_cast<std::ptrdiff_t>(position), std::string(line));
}

void StreamingLineList::Clear() {
    m_head.clear();
    m_bodyLines = 0;
    m_body.Discard();
    m_used = 0;
    m_failure = 0;
    m_mode = Mode::Body;
    m_out.reset();
    m_plannedFailure = nullptr;
}

void StreamingLineList::SaveToFile(const std::filesystem::path& file, const std::string& shownName) {
    Save(file, shownName, false);
}

void StreamingLineList::SaveToFileLf(const std::filesystem::path& file, const std::string& shownName) {
    Save(file, shownName, true);
}

void StreamingLineList::SavePlanned(const std::filesystem::path& file, bool lf) {
    // Tested first, since a failure also empties m_out and would otherwise show up as a wrong
    // plan.
    if (m_plannedFailure)
        std::rethrow_exception(m_plannedFailure);
    // The planned first lines are already in the file: they must be the lines the list holds now.
    if (!m_out || file != m_plan.target || lf != m_plan.lf || m_head != m_plan.head)
        throw std::logic_error("StreamingLineList: saved otherwise than planned");
    // Taking the file out of the member means it is closed even if Commit throws, and a second
    // save is refused.
    const std::unique_ptr<OutputFile> out = std::move(m_out);
    out->Commit();
}

void StreamingLineList::Save(const std::filesystem::path& file, const std::string& shownName, bool lf) {
    if (m_mode == Mode::Planned)
        return SavePlanned(file, lf);
    if (m_mode == Mode::Counted)
        throw std::logic_error("StreamingLineList: a list planned never to be saved was saved");
    // Thrown before the output is opened; m_failedCreating tells a body that could not be made
    // from one that could not be written.
    if (m_failure != 0) {
        const std::string reason = FileFaultReason(m_failure);
        throw m_failedCreating ? CannotCreateFile(shownName, reason) : StreamWriteError(shownName, reason);
    }
    OutputFile out(file, shownName, m_methods);
    for (const std::string& line : m_head) {
        out.Write(line);
        out.Write(lf ? "\n" : "\r\n");
    }
    if (m_body.IsOpen()) {
        // The body is read back through the handle that wrote it (a second handle could be refused where
        // files are shared for reading only), then the handle goes back to the end for later lines.
        std::FILE* body = m_body.File();
        if (!FlushBody())
            throw StreamWriteError(shownName, FileFaultReason(m_failure));
        errno = 0;
        // Bytes still in the stream's own buffer would be missed by a copy that works on the file
        // beneath it.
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
}

// The body is open and flushed here, so m_buffer has its full size and holds nothing needed: it
// serves as the read buffer.
void StreamingLineList::CopyWithoutCarriageReturns(std::FILE* body, OutputFile& out, const std::string& shownName) {
    errno = 0;
    if (std::fseek(body, 0, SEEK_SET) != 0)
        throw StreamWriteError(shownName, FileFaultReason(errno));
    for (;;) {
        const std::size_t n = std::fread(m_buffer.data(), 1, m_buffer.size(), body);
        const char* from = m_buffer.data();
        const char* const end = from + n;
        while (from != end) {
            // Writes the runs between CRs: "A\r\nB\r\n" goes out as "A", "\nB" and "\n". As each
            // CR is dropped by itself, a line end split between two reads needs no special care.
            const auto* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
            const char* const stop = cr != nullptr ? cr : end;
            out.Write(std::string_view(from, static_cast<std::size_t>(stop - from)));
            from = cr != nullptr ? cr + 1 : end;
        }
        // A short read means the end or an error, and ferror tells which. A body that fills the
        // last buffer exactly takes one more read, which returns 0.
        if (n < m_buffer.size()) {
            if (std::ferror(body))
                throw StreamWriteError(shownName, FileFaultReason(errno != 0 ? errno : EIO));
            return;
        }
    }
}

} // namespace quillmar
