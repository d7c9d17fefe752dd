// SPDX-License-Identifier: GPL-2.0-or-later
// The master file's bytes as lines: byte sources, the block line reader and significant lines.
#pragma once

#include "core/base/ByteBuffer.h"
#include "core/base/SplitError.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Where the reader takes its bytes from; tests feed literal text through the same code path as files.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to `size` bytes; returns 0 only at the end of the data. Throws SplitError on a read error.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // Total size when known (for progress), otherwise 0.
    virtual std::uint64_t Size() const { return 0; }
    // How much of Size() has been read, where that is not the bytes handed out (a compressed file: its
    // compressed bytes); nothing otherwise.
    virtual std::optional<std::uint64_t> SizeRead() const { return std::nullopt; }
    // A second, independent source over the same bytes, starting at `offset`; null where that cannot be had.
    // A run reads a population ahead through it (the bytes are still in the page cache) to know every
    // file's count line before it writes the first byte.
    virtual std::unique_ptr<ByteSource> OpenAt(std::uint64_t /*offset*/) const { return nullptr; }
    // Called before what was read so far is relied upon while the rest is still to be read (a population's
    // files put in place before the end of the master file): a source whose damage shows only at its end (the
    // check sum of a gzip stream) makes sure of the whole, and throws SplitError when it is damaged. Nothing
    // to do for others.
    virtual void ConfirmWhole() {}
};

class StringByteSource : public ByteSource {
public:
    explicit StringByteSource(std::string data, std::size_t chunk = SIZE_MAX)
        : m_data(std::make_shared<const std::string>(std::move(data))), m_chunk(chunk) {}
    std::size_t Read(char* buffer, std::size_t size) override;
    std::uint64_t Size() const override { return m_data->size(); }
    std::unique_ptr<ByteSource> OpenAt(std::uint64_t offset) const override;

private:
    std::shared_ptr<const std::string> m_data; // shared with the sources opened at an offset
    std::size_t m_pos = 0;
    std::size_t m_chunk;
};

// The master file, opened for reading only. Opening failures become the system's messages
// ("File not found", "File access denied", ...). A file that is not a regular file (a FIFO, a pipe, a
// device) is read once: it has no size and no second source; so is standard input.
class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(const std::filesystem::path& path);
    // Standard input.
    struct StandardInput {};
    explicit FileByteSource(StandardInput);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;
    std::size_t Read(char* buffer, std::size_t size) override;
    std::uint64_t Size() const override { return m_size; }
    std::unique_ptr<ByteSource> OpenAt(std::uint64_t offset) const override;

private:
    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
    bool m_regular = false;
};

class PrefixedSource;
class Utf16Source;

// Where a line starts in the master file, so that a second reader can start there: the byte offset in the
// source, the line's number, and whether an LF at that offset still belongs to the CR before it.
struct LinePosition {
    std::uint64_t offset = 0;
    std::size_t lineNumber = 0; // of the line before
    bool skipLf = false;
};

// Splits the bytes into lines. A line ends at CR LF, a lone CR or a lone LF; byte 26 ends the input.
// Lines are handed out as views into a reused block buffer that grows only for a line longer than a block
// (in place, where the allocator can), and shrinks again after it.
// A UTF-8 byte-order mark at the start is skipped; a file in UTF-16 (told by its byte-order mark, or without
// one by its NUL bytes: see DetectEncoding) is read as its text in UTF-8. Each line's bytes are looked at in
// one pass, sixteen at a time: the end of the line is found, the bytes are mixed into the checksum, their
// lower-case letters are marked and, for ReadUpperLine, upper-cased.
class LineReader {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    // The most bytes a line may hold before its end: a file without line ends (a device that never ends, a
    // binary file) fails at this length instead of taking all memory.
    static constexpr std::size_t kLongestLine = std::size_t{256} << 20;

    explicit LineReader(ByteSource& source, std::size_t blockSize = kBlockSize);
    // A reader of a source opened at `from.offset` (see ByteSource::OpenAt), continuing the line numbers.
    LineReader(ByteSource& source, const LinePosition& from, std::size_t blockSize = kBlockSize);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line (content only, without its end), valid and writable until the next call.
    // False at the end of input. A line longer than the longest allowed throws SplitError with its number.
    bool ReadLine(char*& data, std::size_t& size);
    bool ReadLine(std::string_view& line);
    // The same, its ASCII letters upper-cased (every other byte kept), the letters that were lower case marked
    // (see LowerCaseMarks).
    bool ReadUpperLine(char*& data, std::size_t& size);
    // Which letters of the line last returned were lower case as read, as LetterCase reads them; valid until
    // the next call.
    const std::uint16_t* LowerCaseMarks() const { return m_marks.data(); }

    // Bytes of the master file read so far (for progress; of a compressed file, its compressed bytes) and its
    // size (0 when unknown).
    std::uint64_t BytesRead() const;
    std::uint64_t Size() const { return m_source->Size(); }
    // The number of the line last returned, counted from 1.
    std::size_t LineNumber() const { return m_line; }
    // Where the line last returned starts; nothing when the text is decoded (UTF-16), where offsets in the
    // source and in the text differ.
    std::optional<LinePosition> LastLineStart() const;
    // When the input was ended by byte 26 with more than blanks and line ends after it: the number of the
    // line that held the mark; otherwise 0. Known once the reader has returned false.
    std::size_t TextAfterEndMark() const { return m_textAfterMark; }
    // A checksum of the lines returned since the last RestartChecksum() (their bytes and their lengths), and
    // the same without the line returned last. Two readings of the same bytes give the same checksums; a
    // master file rewritten between them almost certainly not.
    std::uint64_t Checksum() const { return m_checksum; }
    std::uint64_t ChecksumBeforeLastLine() const { return m_checksumBefore; }
    // Starts the checksum afresh after the line returned last.
    void RestartChecksum() { m_checksum = m_checksumBefore = 0; }
    // For a reader that only looks for something: no checksum is kept (it stays 0), which saves about a
    // third of the time of reading.
    void LeaveOutChecksum() { m_checksummed = false; }

    // For tests: a shorter longest line than kLongestLine.
    void SetLongestLine(std::size_t bytes) { m_longestLine = bytes; }
    // The most bytes a line may hold (kLongestLine unless a test set another); a locus wrapped over several
    // lines may hold no more.
    std::size_t LongestLine() const { return m_longestLine; }
    // The failure of a line (or a wrapped locus) at `lineNumber` that holds more than that.
    SplitError LineTooLong(std::size_t lineNumber) const;

private:
    // The running sums of the line being scanned for its checksum, and how many of its bytes are (a multiple
    // of 16 until its end is found).
    struct LineScan {
        std::uint64_t sums[4] = {};
        std::size_t done = 0;
    };

    bool ReadRawLine(char*& data, std::size_t& size, bool upper);
    bool ReadCheckedLine(char*& data, std::size_t& size, bool upper);
    // Room for the bytes of lines; the buffer holds a few more, for the stop placed after the last byte read.
    std::size_t Capacity() const { return m_buffer.size() - kSlack; }
    // Places a line stop after the last byte read, so that the scan needs no other bound.
    void PlaceStop();
    void Resize(std::size_t capacity);
    bool Fill();
    void StartInput();
    void ScanAfterEndMark();

    ByteSource* m_source;
    ByteSource* m_origin;                       // the source as given, which may know how far into its size it has read
    std::unique_ptr<PrefixedSource> m_prefixed; // the first bytes, taken to tell the encoding, then the source
    std::unique_ptr<Utf16Source> m_utf16;
    std::size_t m_markSize = 0; // of the byte-order mark
    bool m_started = false;
    std::size_t m_line = 0;
    std::size_t m_textAfterMark = 0;
    std::string m_lastLine;   // the line the end mark closed, kept while the rest of the input is scanned
    std::uint64_t m_base = 0; // the source offset of the first byte read
    LinePosition m_lastStart; // of the line last returned
    static constexpr std::size_t kSlack = 16;
    std::size_t m_blockSize;
    ByteBuffer m_buffer;
    std::vector<std::uint16_t> m_marks; // of the line last returned, one for every 16 bytes the buffer holds
    LineScan m_scan;
    std::size_t m_begin = 0; // first unconsumed byte
    std::size_t m_end = 0;   // end of valid bytes
    std::uint64_t m_bytesRead = 0;
    bool m_sourceDone = false;
    bool m_stopped = false; // byte 26 seen or the source exhausted
    bool m_skipLf = false;  // the last line ended with a CR: an LF right after it belongs to that line end
    std::size_t m_longestLine = kLongestLine;
    std::uint64_t m_checksum = 0;
    std::uint64_t m_checksumBefore = 0;
    bool m_checksummed = true;
};

// Reads lines until a significant one (not empty, not a comment line) and returns it upper-cased.
// False at the end of the input. The view is valid until the next call.
bool ReadSignificantLine(LineReader& input, std::string_view& line);
// The same, keeping a copy of the line as read (before upper-casing) in `asRead` when it is not null: the
// same length as `line`, byte for byte the same apart from the case of the letters.
bool ReadSignificantLine(LineReader& input, std::string_view& line, std::string* asRead);

} // namespace quillmar
