// SPDX-License-Identifier: GPL-2.0-or-later
// The block line reader; ReadSignificantLine is the hot path that every byte of a master file passes.
#include "core/reading/LineReader.h"

#include "core/reading/LetterCase.h"
#include "core/reading/LocusFileRules.h"
#include "core/reading/PrefixedSource.h"
#include "core/reading/Utf16Source.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>

#if defined(__GNUC__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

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
    : m_source(&source), m_origin(&source), m_blockSize(std::max<std::size_t>(blockSize, 1)),
      m_buffer(m_blockSize + kSlack), m_marks(m_blockSize / 16 + 2) {
    PlaceStop();
}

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

void LineReader::PlaceStop() {
    std::memset(m_buffer.data() + m_end, '\n', kSlack);
}

void LineReader::Resize(std::size_t capacity) {
    m_buffer.Resize(capacity + kSlack);
    m_marks.resize(capacity / 16 + 2);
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
        // After a long line, the buffer goes back to a block: a long line holds its room only while it is read.
        if (Capacity() > 4 * m_blockSize && m_end < m_blockSize)
            Resize(m_blockSize);
    }
    // Room for the longest line and the byte that ends it, no more.
    if (m_end == Capacity())
        Resize(std::max(Capacity() + 1, std::min(Capacity() * 2, m_longestLine + 2)));
    const std::size_t n = m_source->Read(m_buffer.data() + m_end, Capacity() - m_end);
    m_end += n;
    m_bytesRead += n;
    PlaceStop();
    if (n == 0) {
        m_sourceDone = true;
        return false;
    }
    return true;
}

namespace {

constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;

inline std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// The checksum of a line is made of two running sums of its bytes, sixteen at a time as two words: the sum of
// the blocks, and the sum of those sums (which weighs each block by its place), in two lanes each; a change of
// any byte changes them. They are mixed into the run's checksum at the line's end, with its length.

#if defined(__GNUC__) && defined(__x86_64__)
// Sixteen bytes at a time with SSE2, which every x86-64 processor has.
using Block = __m128i;

inline Block Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The line stops (CR, LF, byte 26) of a block, one bit per byte.
inline unsigned StopsOf(Block v) {
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\x1a')));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}

// The running sums, in registers while a line is scanned.
struct Sums {
    __m128i blocks, weighted;
    explicit Sums(const std::uint64_t (&sums)[4])
        : blocks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums))),
          weighted(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 2))) {}
    void Store(std::uint64_t (&sums)[4]) const {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), blocks);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 2), weighted);
    }
};

// One block at `p`, `v` as read, whose first `n` bytes (all 16, or fewer at the line's end) are the line's:
// their lower-case letters marked (and upper-cased when `Upper`), their bytes summed.
template <bool Upper> inline void TakeBlock(char* p, Block v, unsigned n, std::uint16_t& mark, Sums& sums) {
    // A byte b is a lower-case letter when b - 'a' (modulo 256) is below 26: moved by 128 to compare signed.
    const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(128 - 'a')));
    __m128i lower = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + 26)));
    __m128i summed = v;
    if (n < 16) {
        // The bytes after the line's end are the next line's: neither marked, changed nor summed here.
        const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i inLine = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(n)));
        lower = _mm_and_si128(lower, inLine);
        summed = _mm_and_si128(v, inLine);
    }
    mark = static_cast<std::uint16_t>(_mm_movemask_epi8(lower));
    if constexpr (Upper) {
        if (mark != 0)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20))));
    }
    sums.blocks = _mm_add_epi64(sums.blocks, summed);
    sums.weighted = _mm_add_epi64(sums.weighted, sums.blocks);
}

#else
// Sixteen bytes at a time, one by one, elsewhere.
struct Block {
    unsigned char b[16];
};

inline Block Load(const char* p) {
    Block v;
    std::memcpy(v.b, p, 16);
    return v;
}

inline unsigned StopsOf(const Block& v) {
    unsigned bits = 0;
    for (unsigned i = 0; i < 16; ++i)
        if (v.b[i] == '\r' || v.b[i] == '\n' || v.b[i] == 0x1a)
            bits |= 1u << i;
    return bits;
}

struct Sums {
    std::uint64_t blocks[2], weighted[2];
    explicit Sums(const std::uint64_t (&sums)[4]) : blocks{sums[0], sums[1]}, weighted{sums[2], sums[3]} {}
    void Store(std::uint64_t (&sums)[4]) const {
        sums[0] = blocks[0];
        sums[1] = blocks[1];
        sums[2] = weighted[0];
        sums[3] = weighted[1];
    }
};

template <bool Upper> inline void TakeBlock(char* p, Block v, unsigned n, std::uint16_t& mark, Sums& sums) {
    unsigned bits = 0;
    std::uint64_t words[2] = {0, 0};
    for (unsigned i = 0; i < n; ++i) {
        const unsigned char c = v.b[i];
        if (c >= 'a' && c <= 'z') {
            bits |= 1u << i;
            if constexpr (Upper)
                p[i] = static_cast<char>(c - 'a' + 'A');
        }
        words[i / 8] |= std::uint64_t{c} << (8 * (i % 8));
    }
    mark = static_cast<std::uint16_t>(bits);
    for (int k = 0; k < 2; ++k) {
        sums.blocks[k] += words[k];
        sums.weighted[k] += sums.blocks[k];
    }
}
#endif

// Scans the line at `line`, of which `available` bytes are read (a line stop follows them), from the block at
// `done` on, sixteen bytes at a time, for its first line stop: returns where it is. When it is the stop placed
// after the bytes read, the line goes on past them: the block that holds that stop is left for when more bytes
// are read.
template <bool Upper>
std::size_t ScanLine(char* line, std::size_t available, std::size_t& doneOut, std::uint64_t (&sumsOut)[4],
                     std::uint16_t* marks) {
    // Kept in locals: the stores into the line could otherwise be taken to change them.
    std::size_t done = doneOut;
    Sums sums(sumsOut);
    std::size_t at = available;
    for (;;) {
        char* const p = line + done;
        const Block v = Load(p);
        const unsigned stops = StopsOf(v);
        if (stops == 0) {
            TakeBlock<Upper>(p, v, 16, marks[done / 16], sums);
            done += 16;
            continue;
        }
        const auto first = static_cast<unsigned>(std::countr_zero(stops));
        if (done + first < available) {
            at = done + first;
            TakeBlock<Upper>(p, v, first, marks[done / 16], sums);
        }
        break;
    }
    doneOut = done;
    sums.Store(sumsOut);
    return at;
}

// The last block of a line that the end of the input ends, `available` bytes in all.
template <bool Upper>
void FinishLine(char* line, std::size_t available, std::size_t done, std::uint64_t (&sumsOut)[4],
                std::uint16_t* marks) {
    if (available <= done)
        return;
    Sums sums(sumsOut);
    TakeBlock<Upper>(line + done, Load(line + done), static_cast<unsigned>(available - done), marks[done / 16], sums);
    sums.Store(sumsOut);
}

// The checksum after a line of `size` bytes whose running sums are `sums`, from the checksum `sum` before it: a
// change of any byte, or of where a line ends, changes the result.
std::uint64_t MixLine(std::uint64_t sum, const std::uint64_t (&sums)[4], std::size_t size) {
    std::uint64_t h = (sum ^ size) * kOdd;
    for (const std::uint64_t s : sums)
        h = (RotateLeft(h, 5) ^ s) * kOdd;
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

bool LineReader::ReadRawLine(char*& data, std::size_t& size, bool upper) {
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
    // The sums start at 0 for every line: the line's checksum is mixed with the one before it at its end.
    m_scan = LineScan{};
    std::size_t stop = 0;
    for (;;) {
        char* const line = m_buffer.data() + m_begin;
        const std::size_t available = m_end - m_begin;
        const std::size_t at = upper ? ScanLine<true>(line, available, m_scan.done, m_scan.sums, m_marks.data())
                                     : ScanLine<false>(line, available, m_scan.done, m_scan.sums, m_marks.data());
        if (at != available) {
            stop = m_begin + at;
            break;
        }
        if (available > m_longestLine)
            throw LineTooLong(m_line + 1);
        if (!Fill()) {
            m_stopped = true;
            if (m_begin == m_end)
                return false;
            data = m_buffer.data() + m_begin;
            size = m_end - m_begin;
            if (upper)
                FinishLine<true>(data, size, m_scan.done, m_scan.sums, m_marks.data());
            else
                FinishLine<false>(data, size, m_scan.done, m_scan.sums, m_marks.data());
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

bool LineReader::ReadCheckedLine(char*& data, std::size_t& size, bool upper) {
    if (!ReadRawLine(data, size, upper))
        return false;
    if (m_checksummed) {
        m_checksumBefore = m_checksum;
        m_checksum = MixLine(m_checksum, m_scan.sums, size);
    }
    return true;
}

bool LineReader::ReadLine(char*& data, std::size_t& size) {
    return ReadCheckedLine(data, size, false);
}

bool LineReader::ReadUpperLine(char*& data, std::size_t& size) {
    return ReadCheckedLine(data, size, true);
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
    while (input.ReadUpperLine(data, size)) {
        line = std::string_view(data, size);
        if (!IsSignificantLine(line))
            continue;
        if (asRead != nullptr)
            *asRead = LetterCase(line, input.LowerCaseMarks()).AsRead(line);
        return true;
    }
    return false;
}

} // namespace quillmar
