// SPDX-License-Identifier: GPL-2.0-or-later
// The block line reader; ReadSignificantLine is the hot path that every byte of a master file passes.
#include "core/reading/LineReader.h"

#include "core/reading/LocusFileRules.h"
#include "core/reading/PrefixedSource.h"
#include "core/reading/Utf16Source.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

namespace quillmar {

std::string IoErrorMessage(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return "File not found";
    case ENAMETOOLONG:
    case EINVAL:
    case ENOTDIR:
    case EILSEQ:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EISDIR:
        return "File access denied";
    case EBUSY:
        return "File in use by another program";
    default:
        return "I/O error " + std::to_string(errorNumber);
    }
}

std::size_t StringByteSource::Read(char* buffer, std::size_t size) {
    const std::size_t n = std::min({size, m_chunk, m_data->size() - m_pos});
    if (n > 0)
        std::memcpy(buffer, m_data->data() + m_pos, n);
    m_pos += n;
    return n;
}

std::unique_ptr<ByteSource> StringByteSource::OpenAt(std::uint64_t offset) const {
    auto source = std::make_unique<StringByteSource>(*this);
    source->m_pos = static_cast<std::size_t>(std::min<std::uint64_t>(offset, m_data->size()));
    return source;
}

FileByteSource::FileByteSource(const std::filesystem::path& path) : m_path(path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw SplitError(IoErrorMessage(EISDIR) + ": it is a folder");
    errno = 0;
    m_file = OpenForReading(path);
    if (m_file == nullptr)
        throw SplitError(IoErrorMessage(errno != 0 ? errno : EIO));
    // The reader does its own blocking; the stdio buffer would only add a copy.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    const std::optional<std::uint64_t> size = RegularFileSize(m_file);
    m_regular = size.has_value();
    m_size = size.value_or(0);
}

FileByteSource::FileByteSource(StandardInput) {
    errno = 0;
    m_file = OpenStandardInput();
    if (m_file == nullptr)
        throw SplitError(IoErrorMessage(errno != 0 ? errno : EIO));
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    // Read once, whatever it is: the path that would open it again is not known.
    m_size = RegularFileSize(m_file).value_or(0);
}

std::unique_ptr<ByteSource> FileByteSource::OpenAt(std::uint64_t offset) const {
    // A second open of a FIFO would wait for a writer, or take bytes that the first reader needs.
    if (!m_regular)
        return nullptr;
    try {
        auto source = std::make_unique<FileByteSource>(m_path);
        if (!SeekTo(source->m_file, offset))
            return nullptr;
        return source;
    } catch (const SplitError&) {
        return nullptr; // the caller reads on without reading ahead
    }
}

FileByteSource::~FileByteSource() {
    if (m_file != nullptr)
        std::fclose(m_file);
}

std::size_t FileByteSource::Read(char* buffer, std::size_t size) {
    errno = 0;
    const std::size_t n = std::fread(buffer, 1, size, m_file);
    if (n < size && std::ferror(m_file))
        throw SplitError(IoErrorMessage(errno != 0 ? errno : EIO));
    return n;
}

LineReader::LineReader(ByteSource& source, std::size_t blockSize)
    : m_source(&source), m_origin(&source), m_buffer(blockSize) {}

LineReader::LineReader(ByteSource& source, const LinePosition& from, std::size_t blockSize)
    : LineReader(source, std::max<std::size_t>(blockSize, 4)) {
    m_started = true;
    m_line = from.lineNumber;
    m_base = from.offset;
    m_skipLf = from.skipLf;
}

LineReader::~LineReader() = default;

std::optional<LinePosition> LineReader::LastLineStart() const {
    if (m_utf16)
        return std::nullopt;
    return m_lastStart;
}

std::uint64_t LineReader::BytesRead() const {
    if (const std::optional<std::uint64_t> read = m_origin->SizeRead())
        return *read;
    return m_utf16 ? m_utf16->RawBytesRead() + m_markSize : m_bytesRead;
}

// Takes the first bytes to tell the encoding by (see DetectEncoding): a UTF-8 byte-order mark is skipped, UTF-16
// puts a decoder between the source and the reader. The bytes taken are read again through a source that
// hands them out first, so that lines, offsets and read errors are as if they had not been looked at.
void LineReader::StartInput() {
    m_started = true;
    std::string start(kEncodingSample, '\0');
    std::size_t got = 0;
    std::exception_ptr error;
    try {
        while (got < start.size()) {
            const std::size_t n = m_source->Read(start.data() + got, start.size() - got);
            if (n == 0)
                break;
            got += n;
        }
    } catch (const SplitError&) {
        error = std::current_exception();
    }
    start.resize(got);
    const TextEncoding encoding = DetectEncoding(start);
    m_markSize = ByteOrderMarkSize(encoding);
    m_prefixed = std::make_unique<PrefixedSource>(*m_source, start.substr(m_markSize), std::move(error));
    m_source = m_prefixed.get();
    if (IsUtf16(encoding)) {
        m_utf16 = std::make_unique<Utf16Source>(*m_source, IsBigEndian(encoding), std::string());
        m_source = m_utf16.get();
        return;
    }
    // The mark is part of the file: offsets count it.
    m_bytesRead = m_markSize;
}

bool LineReader::Fill() {
    if (!m_started)
        StartInput();
    if (m_sourceDone)
        return false;
    // Keep the partial line at the front; grow only when a single line fills the whole buffer.
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    // Room for the longest line and the byte that ends it, no more.
    if (m_end == m_buffer.size())
        m_buffer.Grow(std::max(m_buffer.size() + 1, std::min(m_buffer.size() * 2, m_longestLine + 2)), m_end);
    const std::size_t n = m_source->Read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (n == 0) {
        m_sourceDone = true;
        return false;
    }
    m_end += n;
    m_bytesRead += n;
    return true;
}

namespace {
inline bool IsLineStop(char c) {
    return c == '\r' || c == '\n' || c == '\x1a';
}

// The first CR, LF or byte 26 in [p, end), or end. Eight bytes at a time: a word none of whose bytes is
// below 27 cannot hold a line stop, and text is almost all such bytes.
const char* FindLineStop(const char* p, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        // Non-zero when some byte is below 27 (TABs are too): then look at the eight bytes one by one.
        if (((w - kOnes * 27) & ~w & kHigh) != 0)
            for (int i = 0; i < 8; ++i)
                if (IsLineStop(p[i]))
                    return p + i;
        p += 8;
    }
    while (p != end && !IsLineStop(*p))
        ++p;
    return p;
}

// Mixes a line into a checksum, eight bytes at a time: fast beside reading the bytes, and a change of any
// byte, or of where a line ends, changes the result.
std::uint64_t MixLine(std::uint64_t sum, const char* data, std::size_t size) {
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = (sum ^ size) * kOdd;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = ((h << 5 | h >> 59) ^ w) * kOdd;
    }
    if (i < size) {
        std::uint64_t w = 0;
        std::memcpy(&w, data + i, size - i);
        h = ((h << 5 | h >> 59) ^ w) * kOdd;
    }
    return h ^ (h >> 32);
}
} // namespace

// After byte 26: is there anything but blanks, line ends and further byte-26 bytes? The rest of the input is
// read to tell, so that text hidden behind the mark is never dropped without a word.
void LineReader::ScanAfterEndMark() {
    for (;;) {
        for (std::size_t i = m_begin; i < m_end; ++i) {
            const char c = m_buffer[i];
            if (!IsBlank(c) && c != '\r' && c != '\n' && c != '\x1a') {
                m_textAfterMark = m_line;
                m_begin = m_end;
                return;
            }
        }
        m_begin = m_end;
        if (!Fill())
            return;
    }
}

bool LineReader::ReadRawLine(char*& data, std::size_t& size) {
    if (!m_started && !Fill()) {
        m_stopped = true;
        return false;
    }
    if (m_stopped)
        return false;
    if (m_skipLf) {
        if (m_begin == m_end && !Fill()) {
            m_stopped = true;
            return false;
        }
        if (m_buffer[m_begin] == '\n')
            ++m_begin;
        m_skipLf = false;
    }
    m_lastStart = LinePosition{m_base + m_bytesRead - (m_end - m_begin), m_line, false};
    std::size_t scanned = 0; // bytes after m_begin known to hold no line end
    std::size_t stop = 0;
    for (;;) {
        const char* base = m_buffer.data();
        const char* end = base + m_end;
        const char* p = FindLineStop(base + m_begin + scanned, end);
        if (p != end) {
            stop = static_cast<std::size_t>(p - base);
            break;
        }
        scanned = m_end - m_begin;
        if (scanned > m_longestLine)
            throw LineTooLong(m_line + 1);
        if (!Fill()) {
            m_stopped = true;
            if (m_begin == m_end)
                return false;
            data = m_buffer.data() + m_begin;
            size = m_end - m_begin;
            m_begin = m_end;
            ++m_line;
            return true;
        }
    }
    size = stop - m_begin;
    const char terminator = m_buffer[stop];
    m_begin = stop + 1;
    ++m_line;
    if (terminator == '\x1a') {
        m_stopped = true;
        // The line stays where it is in the buffer while the rest is scanned: keep it from being moved.
        const std::size_t lineStart = stop - size;
        const std::string saved(m_buffer.data() + lineStart, size);
        ScanAfterEndMark();
        m_lastLine = saved;
        data = m_lastLine.data();
        return true;
    } else if (terminator == '\r') {
        m_skipLf = true;
    }
    data = m_buffer.data() + stop - size;
    return true;
}

SplitError LineReader::LineTooLong(std::size_t lineNumber) const {
    return SplitError("Line too long: no line end within " + std::to_string(m_longestLine) + " bytes", lineNumber);
}

bool LineReader::ReadLine(char*& data, std::size_t& size) {
    if (!ReadRawLine(data, size))
        return false;
    if (m_checksummed) {
        m_checksumBefore = m_checksum;
        m_checksum = MixLine(m_checksum, data, size);
    }
    return true;
}

bool LineReader::ReadLine(std::string_view& line) {
    char* data = nullptr;
    std::size_t size = 0;
    if (!ReadLine(data, size))
        return false;
    line = std::string_view(data, size);
    return true;
}

bool ReadSignificantLine(LineReader& input, std::string_view& line) {
    return ReadSignificantLine(input, line, nullptr);
}

bool ReadSignificantLine(LineReader& input, std::string_view& line, std::string* asRead) {
    char* data = nullptr;
    std::size_t size = 0;
    while (input.ReadLine(data, size)) {
        if (!IsSignificantLine(std::string_view(data, size)))
            continue;
        if (asRead != nullptr)
            asRead->assign(data, size);
        UpperCaseInPlace(data, data + size);
        line = std::string_view(data, size);
        return true;
    }
    return false;
}

} // namespace quillmar
