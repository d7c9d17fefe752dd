// SPDX-License-Identifier: GPL-2.0-or-later
// UTF-16 text read as UTF-8, block by block; a pair split across blocks is kept for the next.
#include "core/reading/Utf16Source.h"

#include "core/base/Text.h"

#include <algorithm>
#include <cstring>

namespace quillmar {

namespace {
// Turns UTF-16 bytes into UTF-8 on demand. Read hands out what is left of m_out and calls Refill
// only when that is used up; Refill decodes from m_in and fetches another block when too little is
// left there. m_inPos and m_outPos mark how far each buffer has been consumed.
constexpr std::size_t kBlock = std::size_t{1} << 18;
constexpr std::uint32_t kReplacement = 0xFFFD;
} // namespace

Utf16Source::Utf16Source(ByteSource& source, bool bigEndian, std::string pending)
    : m_source(source), m_bigEndian(bigEndian), m_in(std::move(pending)), m_block(kBlock) {}

void Utf16Source::Put(std::uint32_t c) {
    AppendUtf8(m_out, static_cast<char32_t>(c));
}

// Decodes what can be decoded of m_in into m_out; false when nothing more will come.
bool Utf16Source::Refill() {
    m_out.clear();
    m_outPos = 0;
    // A fetch may bring only half a unit or half a pair, which decodes to nothing, so the loop
    // goes on until there is output or the source ends. Read can then take 0 as the end.
    while (m_out.empty()) {
        // A surrogate pair takes four bytes. At most three undecoded bytes are moved to the front
        // before the new block is appended.
        if (!m_done && m_in.size() - m_inPos < 4) {
            m_in.erase(0, m_inPos);
            m_inPos = 0;
            const std::size_t n = m_source.Read(m_block.data(), m_block.size());
            if (n == 0)
                m_done = true;
            m_in.append(m_block.data(), n);
        }
        const auto unit = [this](std::size_t at) -> std::uint32_t {
            const auto b0 = static_cast<unsigned char>(m_in[at]);
            const auto b1 = static_cast<unsigned char>(m_in[at + 1]);
            return m_bigEndian ? (std::uint32_t{b0} << 8 | b1) : (std::uint32_t{b1} << 8 | b0);
        };
        // Decode whole code units, keeping a high surrogate whose partner has not arrived yet.
        while (m_in.size() - m_inPos >= 2) {
            const std::uint32_t u = unit(m_inPos);
            if (u >= 0xD800 && u <= 0xDBFF) {
                if (m_in.size() - m_inPos < 4) {
                    if (!m_done)
                        break;
                    Put(kReplacement);
                    m_inPos += 2;
                    m_raw += 2;
                    continue;
                }
                const std::uint32_t low = unit(m_inPos + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    Put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    m_inPos += 4;
                    m_raw += 4;
                } else {
                    // Only the high half is consumed; the unit after it is decoded in its own
                    // right on the next turn.
                    Put(kReplacement);
                    m_inPos += 2;
                    m_raw += 2;
                }
                continue;
            }
            Put(u >= 0xDC00 && u <= 0xDFFF ? kReplacement : u);
            m_inPos += 2;
            // m_raw counts bytes as they are decoded, so it can lag behind what was fetched.
            m_raw += 2;
        }
        if (m_done) {
            if (m_in.size() - m_inPos == 1) {
                Put(kReplacement);
                ++m_inPos;
                ++m_raw;
            }
            return !m_out.empty();
        }
    }
    return true;
}

std::size_t Utf16Source::Read(char* buffer, std::size_t size) {
    if (m_outPos == m_out.size() && !Refill())
        return 0;
    const std::size_t n = std::min(size, m_out.size() - m_outPos);
    std::memcpy(buffer, m_out.data() + m_outPos, n);
    m_outPos += n;
    return n;
}

} // namespace quillmar
