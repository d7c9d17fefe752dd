// SPDX-License-Identifier: GPL-2.0-or-later
// Packing and unpacking a population's genotypes.
#include "core/screening/GenotypeStore.h"

#include <algorithm>
#include <cstring>

namespace quillmar {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

} // namespace

void GenotypeStore::Clear() {
    m_loci.clear();
    m_loci.shrink_to_fit();
    m_blocks.clear();
    m_blockSize = m_used = m_held = 0;
}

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

void GenotypeStore::Add(std::span<const std::uint8_t> slots, SegType type, LocusPhase phase, std::uint8_t files) {
    Locus locus{};
    locus.genotypes = static_cast<std::uint32_t>(slots.size());
    locus.type = type;
    locus.phase = phase;
    locus.files = files;
    // The kinds of slot the locus has, in the order met: four at most fit two bits.
    std::uint8_t codeOf[kSlots];
    std::fill(std::begin(codeOf), std::end(codeOf), std::uint8_t{0xFF});
    std::size_t kinds = 0;
    for (const std::uint8_t s : slots) {
        if (codeOf[s] != 0xFF)
            continue;
        if (kinds == 4) {
            kinds = 5;
            break;
        }
        codeOf[s] = static_cast<std::uint8_t>(kinds);
        locus.kinds[kinds++] = s;
    }
    locus.wide = kinds > 4 ? 1 : 0;
    const std::size_t n = slots.size();
    std::uint8_t* bytes = Room(locus.wide ? (n + 1) / 2 : (n + 3) / 4);
    if (locus.wide) {
        for (std::size_t i = 0; i < n; i += 2)
            bytes[i / 2] = static_cast<std::uint8_t>(slots[i] | (i + 1 < n ? slots[i + 1] << 4 : 0));
    } else {
        std::size_t i = 0;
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
    std::fill(out + n, out + individuals, kMissingSlot);
}

std::size_t GenotypeStore::MemoryUse() const {
    return m_held + m_loci.capacity() * sizeof(Locus);
}

} // namespace quillmar
