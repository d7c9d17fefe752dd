// SPDX-License-Identifier: GPL-2.0-or-later
// A byte source that reads a gzip or bgzip file and hands out the bytes it holds, decompressed.
#pragma once

#include "core/base/ByteBuffer.h"
#include "core/reading/LineReader.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace quillmar {

// The text of a gzip-compressed file, decompressed through zlib in large blocks: every member of the file in
// turn (bgzip writes a file as many small members, `cat a.gz b.gz` makes two). A stream cut short, data that
// does not decompress, bytes after the last member that are no member, and a bgzip file without its
// end-of-file block fail with SplitError; nothing of a damaged file is handed out as if it were whole.
//
// A second source at an offset (OpenAt, for reading a population ahead) continues from this one's
// decompression state, copied, with a file handle of its own: the bytes between the offset and where this
// source stands are kept from the last few megabytes it handed out, and an offset beyond it is reached by
// decompressing on. An offset further back than that is reached by decompressing again from the file's start.
// Offsets are those of the decompressed text.
class GzipSource : public ByteSource {
public:
    // `compressed` reads the file from its first byte; `bgzip`: the file is bgzip's, which ends with an empty
    // member.
    GzipSource(std::unique_ptr<ByteSource> compressed, bool bgzip);
    ~GzipSource() override;
    GzipSource(const GzipSource&) = delete;
    GzipSource& operator=(const GzipSource&) = delete;

    std::size_t Read(char* buffer, std::size_t size) override;
    // The compressed file's size: progress goes by the compressed bytes read (see SizeRead).
    std::uint64_t Size() const override { return m_compressed->Size(); }
    std::optional<std::uint64_t> SizeRead() const override { return m_compressedRead; }
    std::unique_ptr<ByteSource> OpenAt(std::uint64_t offset) const override;

    // The bytes handed out before an offset that OpenAt() reaches without decompressing again.
    static constexpr std::size_t kKept = std::size_t{4} << 20;
    // The compressed bytes read at a time.
    static constexpr std::size_t kInputBlock = std::size_t{256} << 10;

private:
    struct Copy {};
    GzipSource(std::unique_ptr<ByteSource> compressed, bool bgzip, Copy);
    void Inflate();
    [[noreturn]] void Fail(const char* what) const;

    std::unique_ptr<ByteSource> m_compressed;
    bool m_bgzip;
    struct Stream;
    std::unique_ptr<Stream> m_stream; // zlib's state
    ByteBuffer m_input;
    std::uint64_t m_compressedRead = 0; // bytes taken from m_compressed
    bool m_inputDone = false;
    bool m_inMember = false;       // a member has begun and not yet ended
    std::uint64_t m_memberOut = 0; // bytes the current (or last) member gave
    bool m_done = false;           // every member decompressed
    ByteBuffer m_ring;             // the last kKept bytes decompressed, by offset modulo kKept
    std::uint64_t m_produced = 0;  // bytes decompressed
    std::uint64_t m_handed = 0;    // bytes handed out (or skipped)
    std::uint64_t m_skip = 0;      // bytes still to pass over before the first handed out
};

} // namespace quillmar
