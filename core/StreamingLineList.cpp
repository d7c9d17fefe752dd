// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "StreamingLineList.h"

#include "OutputFile.h"
#include "Platform.h"
#include "SplitError.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quillmar {

namespace {
constexpr std::size_t kBodyBuffer = std::size_t{1} << 20;
}

StreamingLineList::StreamingLineList(std::filesystem::path folder) : m_folder(std::move(folder)) {}

StreamingLineList::~StreamingLineList() {
    CloseBody();
}

void StreamingLineList::OpenBody() {
    for (int attempt = 0; attempt < 16 && m_body == nullptr; ++attempt) {
        m_bodyPath = TemporaryNameIn(m_folder, "body");
        errno = 0;
        m_body = CreateNewFile(m_bodyPath, true);
        if (m_body == nullptr && errno != EEXIST)
            break;
    }
    if (m_body == nullptr)
        throw SplitError("Cannot create file " + m_bodyPath.filename().string());
    std::setvbuf(m_body, nullptr, _IONBF, 0);
    if (m_buffer.size() == 0)
        m_buffer = ByteBuffer(kBodyBuffer);
    m_used = 0;
}

void StreamingLineList::FlushBody() {
    if (m_used == 0)
        return;
    if (std::fwrite(m_buffer.data(), 1, m_used, m_body) != m_used)
        throw SplitError("Stream write error");
    m_used = 0;
}

void StreamingLineList::CloseBody() {
    if (m_body == nullptr)
        return;
    std::fclose(m_body);
    m_body = nullptr;
    std::error_code ec;
    std::filesystem::remove(m_bodyPath, ec);
    m_used = 0;
}

void StreamingLineList::Append(std::string_view line) {
    if (m_bodyLines == 0 && m_head.size() < kHeadLines) {
        m_head.emplace_back(line);
        return;
    }
    if (m_body == nullptr)
        OpenBody();
    const std::size_t need = line.size() + 2;
    if (need > m_buffer.size() - m_used) {
        FlushBody();
        if (need > m_buffer.size()) {
            // A line longer than the buffer goes straight to the file.
            if (std::fwrite(line.data(), 1, line.size(), m_body) != line.size() ||
                std::fwrite("\r\n", 1, 2, m_body) != 2)
                throw SplitError("Stream write error");
            ++m_bodyLines;
            return;
        }
    }
    char* out = m_buffer.data() + m_used;
    std::memcpy(out, line.data(), line.size());
    out[line.size()] = '\r';
    out[line.size() + 1] = '\n';
    m_used += need;
    ++m_bodyLines;
}

void StreamingLineList::Insert(std::size_t position, std::string_view line) {
    if (position > Count())
        ThrowUnableToInsert();
    if (position > m_head.size())
        throw std::logic_error("StreamingLineList: insert beyond the lines held in memory");
    m_head.insert(m_head.begin() + static_cast<std::ptrdiff_t>(position), std::string(line));
}

void StreamingLineList::Clear() {
    m_head.clear();
    m_bodyLines = 0;
    CloseBody();
}

void StreamingLineList::SaveToFile(const std::filesystem::path& file, const std::string& shownName) {
    OutputFile out(file, shownName);
    for (const std::string& line : m_head)
        out.WriteLine(line);
    if (m_body != nullptr) {
        // The body is read back through the handle that wrote it (a second handle could be refused where
        // files are shared for reading only), then the handle goes back to the end for later lines.
        FlushBody();
        if (std::fflush(m_body) != 0)
            throw SplitError("Stream write error");
        out.AppendFile(m_body);
        if (std::fseek(m_body, 0, SEEK_END) != 0)
            throw SplitError("Stream write error");
    }
    out.Commit();
}

} // namespace quillmar
