// SPDX-License-Identifier: GPL-2.0-or-later
// A byte source that reads UTF-16 text and hands it out as UTF-8.
#pragma once

#include "core/base/ByteBuffer.h"
#include "core/reading/LineReader.h"

#include <cstdint>
#include <string>

namespace quillmar {

// Reads UTF-16 text (as Windows editors save "Unicode" text) from another source and hands it out as UTF-8,
// so that the rest of the reader sees the same bytes as for a file saved in UTF-8. `pending` holds bytes
// already taken from `source` (after the byte-order mark). A code unit that is half of a broken surrogate
// pair, and an odd last byte, become U+FFFD.
class Utf16Source : public ByteSource {
public:
    Utf16Source(ByteSource& source, bool bigEndian, std::string pending);
    std::size_t Read(char* buffer, std::size_t size) override;
    std::uint64_t Size() const override { return m_source.Size(); }
    // Bytes of UTF-16 taken from the source so far, byte-order mark included by the caller.
    std::uint64_t RawBytesRead() const { return m_raw; }

private:
    bool Refill();
    void Put(std::uint32_t codePoint);

    ByteSource& m_source;
    bool m_bigEndian;
    std::string m_in;       // UTF-16 bytes not decoded yet
    std::size_t m_inPos = 0;
    std::string m_out;      // decoded UTF-8 not handed out yet
    std::size_t m_outPos = 0;
    std::uint64_t m_raw = 0;
    bool m_done = false;
    ByteBuffer m_block;
};

} // namespace quillmar
