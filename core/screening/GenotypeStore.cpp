// SPDX-License-Identifier: GPL-2.0-or-later
// Packing and unpacking a population's genotypes.
#include "core/screening/GenotypeStore.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quillmar {

namespace {

// Packs the slots of each locus into two or four bits a genotype and unpacks them on request. Add
// finds the kinds of slot that occur, picks the width, takes space from Room and writes the codes
// there, with SSSE3 for runs of sixteen where the processor has it and plain code for the rest.
// SlotsOf turns the codes back into slots through the locus's own table. The vector and the plain
// path must give the same layout, the first genotype in the lowest bits.
constexpr std::size_t kBlock = std::size_t{1} << 20;

#if defined(__GNUC__) && defined(__x86_64__)
// Sixteen slots to four bytes of two-bit codes: the codes looked up in a table of sixteen bytes, and gathered
// by multiplying and adding pairs (SSSE3). Returns the slots packed.
__attribute__((target("ssse3"))) std::size_t PackVectorsSsse3(const std::uint8_t* slots, std::size_t n,
                                                              const std::uint8_t* codeOf, std::uint8_t* bytes) {
    // The shuffle looks up by the low four bits of a slot, hence sixteen entries; slots must stay
    // below 16.
    alignas(16) std::uint8_t table[16] = {};
    std::copy(codeOf, codeOf + kSlots, table);
    const __m128i codes = _mm_load_si128(reinterpret_cast<const __m128i*>(table));
    const __m128i pairs = _mm_set1_epi16(0x0401);     // c0 + 4 c1
    const __m128i quads = _mm_set1_epi32(0x00100001); // (c0 + 4 c1) + 16 (c2 + 4 c3)
    // Each 32-bit lane now holds one packed byte at its bottom, and this brings the four together.
    // Codes 1, 2, 3, 0 give 1 + 4*2 = 9 and 3 + 4*0 = 3, then 9 + 16*3 = 57.
    const __m128i gather = _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i c = _mm_shuffle_epi8(codes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(slots + i)));
        const __m128i packed = _mm_shuffle_epi8(_mm_madd_epi16(_mm_maddubs_epi16(c, pairs), quads), gather);
        const auto word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
        std::memcpy(bytes + i / 4, &word, 4);
    }
    // A multiple of sixteen, so the plain loop goes on at a whole byte.
    return i;
}
#endif

std::size_t PackVectors(const std::uint8_t* slots, std::size_t n, const std::uint8_t* codeOf, std::uint8_t* bytes) {
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool vectors = __builtin_cpu_supports("ssse3") != 0;
    if (vectors)
        return PackVectorsSsse3(slots, n, codeOf, bytes);
#else
    (void)slots, (void)n, (void)codeOf, (void)bytes;
#endif
    return 0;
}

} // namespace

void GenotypeStore::Clear() {
    m_loci.clear();
    m_loci.shrink_to_fit();
    m_blocks.clear();
    m_blockSize = m_used = m_held = 0;
}

// Hands out space from the newest block. What does not fit starts a new block, larger than kBlock
// if need be, and the old one's remainder stays unused. Pointers stay valid as m_blocks grows,
// until Clear.
std::uint8_t* GenotypeStore::Room(std::size_t bytes) {
    if (m_blocks.empty() || m_used + bytes > m_blockSize) {
        m_blockSize = std::max(kBlock, bytes);
        m_blocks.push_back(std::make_unique<std::uint8_t[]>(m_blockSize));
        m_held += m_blockSize;
        m_used = 0;
    }
    std::uint8_t* at = m_blocks.back().get() + m_used;
    m_used += bytes;
    return at;
}

void GenotypeStore::Add(std::span<const std::uint8_t> slots, SegType type, LocusPhase phase, std::uint8_t files,
                        std::uint32_t present) {
    Locus locus{};
    locus.genotypes = static_cast<std::uint32_t>(slots.size());
    locus.type = type;
    locus.phase = phase;
    locus.files = files;
    // Zero means the mask is not known. A mask passed in must cover every slot present: in a
    // two-bit locus, one left out would be packed as code 0 and read back as another slot.
    if (present == 0)
        for (const std::uint8_t s : slots)
            present |= 1u << s;
    // The kinds of slot the locus has: four at most fit two bits.
    std::uint8_t codeOf[kSlots] = {};
    std::size_t kinds = 0;
    // Codes follow ascending slots: slots 0, 2 and 5 get codes 0, 1 and 2. A fifth kind is only
    // counted, which makes the locus wide and leaves the codes unused.
    for (std::uint8_t s = 0; s < kSlots; ++s)
        if (present & (1u << s)) {
            if (kinds < 4) {
                codeOf[s] = static_cast<std::uint8_t>(kinds);
                locus.kinds[kinds] = s;
            }
            ++kinds;
        }
    locus.wide = kinds > 4 ? 1 : 0;
    const std::size_t n = slots.size();
    // Rounded up to whole bytes: five genotypes take two bytes at two bits, three at four.
    std::uint8_t* bytes = Room(locus.wide ? (n + 1) / 2 : (n + 3) / 4);
    if (locus.wide) {
        for (std::size_t i = 0; i < n; i += 2)
            bytes[i / 2] = static_cast<std::uint8_t>(slots[i] | (i + 1 < n ? slots[i + 1] << 4 : 0));
    } else {
        std::size_t i = PackVectors(slots.data(), n, codeOf, bytes);
        for (; i + 4 <= n; i += 4)
            bytes[i / 4] = static_cast<std::uint8_t>(codeOf[slots[i]] | codeOf[slots[i + 1]] << 2 |
                                                     codeOf[slots[i + 2]] << 4 | codeOf[slots[i + 3]] << 6);
        if (i < n) {
            std::uint8_t last = 0;
            for (std::size_t k = 0; i + k < n; ++k)
                last = static_cast<std::uint8_t>(last | codeOf[slots[i + k]] << (2 * k));
            bytes[i / 4] = last;
        }
    }
    locus.bytes = bytes;
    m_loci.push_back(locus);
}

void GenotypeStore::SlotsOf(std::size_t l, std::size_t individuals, std::uint8_t* out) const {
    const Locus& locus = m_loci[l];
    const std::size_t n = std::min<std::size_t>(locus.genotypes, individuals);
    if (locus.wide) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<std::uint8_t>((locus.bytes[i / 2] >> (4 * (i & 1))) & 15);
    } else {
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const std::uint8_t b = locus.bytes[i / 4];
            out[i] = locus.kinds[b & 3];
            out[i + 1] = locus.kinds[(b >> 2) & 3];
            out[i + 2] = locus.kinds[(b >> 4) & 3];
            out[i + 3] = locus.kinds[b >> 6];
        }
        for (; i < n; ++i)
            out[i] = locus.kinds[(locus.bytes[i / 4] >> (2 * (i & 3))) & 3];
    }
    // Nothing to fill when fewer individuals are asked for than the locus has; `out` needs room
    // for `individuals` slots either way.
    std::fill(out + n, out + individuals, kMissingSlot);
}

std::size_t GenotypeStore::MemoryUse() const {
    return m_held + m_loci.capacity() * sizeof(Locus);
}

} // namespace quillmar
