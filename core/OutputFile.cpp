// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "OutputFile.h"

#include "Platform.h"
#include "SplitError.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace quillmar {

namespace {
constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;
std::atomic<unsigned long long> g_tempCounter{0};
} // namespace

std::filesystem::path TemporaryNameIn(const std::filesystem::path& folder, std::string_view stem) {
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string name = ".";
    // Keep the stem short: a long population name must not push the temporary name over the name limit
    // before the real name is even tried.
    name.append(stem.substr(0, 32));
    name += ".quillmar-" + std::to_string(ProcessId()) + "-" + std::to_string(++g_tempCounter) + "-" +
            std::to_string(now % 1000000007ULL) + ".tmp";
    return folder / name;
}

OutputFile::OutputFile(std::filesystem::path target, std::string shownName)
    : m_target(std::move(target)), m_shownName(std::move(shownName)) {
    const std::filesystem::path folder = m_target.parent_path();
    for (int attempt = 0; attempt < 16 && m_file == nullptr; ++attempt) {
        m_temp = TemporaryNameIn(folder, m_shownName);
        errno = 0;
        m_file = CreateNewFile(m_temp);
        if (m_file == nullptr && errno != EEXIST)
            break;
    }
    if (m_file == nullptr)
        throw SplitError("Cannot create file " + m_shownName);
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_buffer = ByteBuffer(kWriteBuffer);
}

OutputFile::~OutputFile() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        std::error_code ec;
        std::filesystem::remove(m_temp, ec);
    }
}

void OutputFile::Fail(const char* message) {
    std::fclose(m_file);
    m_file = nullptr;
    std::error_code ec;
    std::filesystem::remove(m_temp, ec);
    throw SplitError(message);
}

void OutputFile::Flush() {
    if (m_used == 0)
        return;
    if (std::fwrite(m_buffer.data(), 1, m_used, m_file) != m_used)
        Fail("Stream write error");
    m_used = 0;
}

void OutputFile::Write(std::string_view bytes) {
    // An empty line may come as a view with a null pointer, which memcpy must never be given.
    if (bytes.empty())
        return;
    if (bytes.size() > m_buffer.size() - m_used) {
        Flush();
        if (bytes.size() >= m_buffer.size()) {
            if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
                Fail("Stream write error");
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void OutputFile::AppendFile(std::FILE* from) {
    Flush();
    if (!AppendFileContents(from, m_file))
        Fail("Stream write error");
}

void OutputFile::Commit() {
    Flush();
    if (std::fflush(m_file) != 0) {
        Fail("Stream write error");
    }
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    std::error_code ec;
    if (closed != 0) {
        std::filesystem::remove(m_temp, ec);
        throw SplitError("Stream write error");
    }
    std::filesystem::rename(m_temp, m_target, ec);
    if (ec) {
        std::filesystem::remove(m_temp, ec);
        throw SplitError("Cannot create file " + m_shownName);
    }
}

} // namespace quillmar
