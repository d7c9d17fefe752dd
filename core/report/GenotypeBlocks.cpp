// SPDX-License-Identifier: GPL-2.0-or-later
// Sixteen genotypes counted at once: byte comparisons of 48 bytes give one bit per byte, and a code is found
// where its first byte's bit and its second byte's bit stand side by side at a genotype's start.
#include "core/report/GenotypeBlocks.h"

#include <bit>
#include <vector>

// x86-64 processors compare sixteen bytes at once (SSE2); the bits are counted with the POPCNT instruction
// where the processor has it (all made since about 2008), told when the program starts.
#if defined(__GNUC__) && defined(__x86_64__)
#include <emmintrin.h>
#define QUILLMAR_BLOCKS 1
#define QUILLMAR_BLOCKS_TARGET __attribute__((target("popcnt")))
#else
#define QUILLMAR_BLOCKS_TARGET
#endif

namespace quillmar {

namespace {

constexpr std::size_t kTypes = static_cast<std::size_t>(SegType::Unknown) + 1;

#ifdef QUILLMAR_BLOCKS
// Bit i stands for byte i of the block: genotype k takes bytes 3k and 3k + 1, and the space 3k + 2.
constexpr std::uint64_t EveryThird(unsigned from) {
    std::uint64_t bits = 0;
    for (unsigned i = from; i < GenotypeBlocks::kBytes; i += 3)
        bits |= std::uint64_t{1} << i;
    return bits;
}
constexpr std::uint64_t kStarts = EveryThird(0);
constexpr std::uint64_t kCodeBytes = EveryThird(0) | EveryThird(1);
constexpr std::uint64_t kSpaces = EveryThird(2);
#endif

bool IsCodeByte(char c) {
    return (c >= 'A' && c <= 'Z') || c == '-';
}

} // namespace

const GenotypeBlocks& GenotypeBlocks::Of(SegType type) {
    static const std::vector<GenotypeBlocks> all = [] {
        std::vector<GenotypeBlocks> blocks;
        for (std::size_t t = 0; t < kTypes; ++t)
            blocks.push_back(GenotypeBlocks(static_cast<SegType>(t)));
        return blocks;
    }();
    return all[static_cast<std::size_t>(type)];
}

GenotypeBlocks::GenotypeBlocks(SegType type) {
    const TwoByteSlots& table = TwoByteSlotsOf(type);
    m_rest = table['\x01' | (std::size_t{'\x01'} << 8)];
    const auto byteIndex = [this](char c) -> int {
        for (std::size_t i = 0; i < m_byteCount; ++i)
            if (m_bytes[i] == c)
                return static_cast<int>(i);
        if (m_byteCount == m_bytes.size())
            return -1;
        m_bytes[m_byteCount] = c;
        return static_cast<int>(m_byteCount++);
    };
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const char first = static_cast<char>(a), second = static_cast<char>(b);
            if (!IsCodeByte(first) || !IsCodeByte(second))
                continue;
            const std::uint8_t slot = table[static_cast<std::size_t>(a) | (static_cast<std::size_t>(b) << 8)];
            if (slot == m_rest)
                continue;
            const int i = byteIndex(first), j = byteIndex(second);
            if (i < 0 || j < 0 || m_codeCount == m_codes.size())
                return; // more codes than a block can tell apart: every block is counted one genotype at a time
            m_codes[m_codeCount++] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j), slot};
        }
#ifdef QUILLMAR_BLOCKS
    m_usable = __builtin_cpu_supports("popcnt") != 0;
#endif
}

QUILLMAR_BLOCKS_TARGET std::size_t GenotypeBlocks::Count(const char* c, const char* e, std::uint32_t (&slots)[kSlots],
                                                         std::uint64_t genotypes, std::uint64_t limit,
                                                         std::uint32_t* missingAt, std::size_t& missing) const {
#ifdef QUILLMAR_BLOCKS
    if (!m_usable)
        return 0;
    __m128i byteVectors[8];
    for (std::size_t i = 0; i < m_byteCount; ++i)
        byteVectors[i] = _mm_set1_epi8(m_bytes[i]);
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    std::uint32_t counts[kSlots] = {};
    const char* const start = c;
    while (static_cast<std::size_t>(e - c) >= kBytes) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 16));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 32));
        const auto bitsOf = [&](__m128i b) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v0, b)))) |
                   static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v1, b)))) << 16 |
                   static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v2, b)))) << 32;
        };
        // A space after every code, and no blank inside one (that would make other tokens).
        const std::uint64_t spaces = bitsOf(space);
        if ((spaces & kSpaces) != kSpaces || ((spaces | bitsOf(tab)) & kCodeBytes) != 0)
            break;
        std::uint64_t bytes[8];
        for (std::size_t i = 0; i < m_byteCount; ++i)
            bytes[i] = bitsOf(byteVectors[i]);
        unsigned counted = 0;
        std::uint64_t missed = 0;
        for (std::size_t k = 0; k < m_codeCount; ++k) {
            const Code& code = m_codes[k];
            const std::uint64_t found = bytes[code.first] & (bytes[code.second] >> 1) & kStarts;
            const auto n = static_cast<unsigned>(std::popcount(found));
            counts[code.slot] += n;
            counted += n;
            if (code.slot == kMissingSlot)
                missed |= found;
        }
        counts[m_rest] += 16 - counted;
        for (; missed != 0; missed &= missed - 1) {
            const std::uint64_t at = genotypes + static_cast<unsigned>(std::countr_zero(missed)) / 3;
            if (at < limit)
                missingAt[missing++] = static_cast<std::uint32_t>(at);
        }
        genotypes += 16;
        c += kBytes;
    }
    for (std::size_t s = 0; s < kSlots; ++s)
        slots[s] += counts[s];
    return static_cast<std::size_t>(c - start);
#else
    (void)c, (void)e, (void)slots, (void)genotypes, (void)limit, (void)missingAt, (void)missing;
    return 0;
#endif
}

} // namespace quillmar
