// SPDX-License-Identifier: GPL-2.0-or-later
// Counting the genotypes of a locus sixteen at a time, where the processor compares sixteen bytes at once.
#pragma once

#include "core/report/Segregation.h"
#include "core/types/SegregationTypes.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillmar {

// Whether the 24 bytes at `c` are eight genotypes of the usual layout, two bytes and a space each: the spaces are
// checked in three words (little-endian byte order; elsewhere, never).
inline bool EightUsualGenotypes(const char* c) {
    constexpr std::uint64_t kSpaceMask[3] = {0x0000FF0000FF0000ULL, 0x00FF0000FF0000FFULL, 0xFF0000FF0000FF00ULL};
    constexpr std::uint64_t kSpaces[3] = {0x0000200000200000ULL, 0x0020000020000020ULL, 0x2000002000002000ULL};
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        std::uint64_t w0, w1, w2;
        std::memcpy(&w0, c, 8);
        std::memcpy(&w1, c + 8, 8);
        std::memcpy(&w2, c + 16, 8);
        return (((w0 & kSpaceMask[0]) ^ kSpaces[0]) | ((w1 & kSpaceMask[1]) ^ kSpaces[1]) |
                ((w2 & kSpaceMask[2]) ^ kSpaces[2])) == 0;
    }
}

// The codes of one segregation type that count for a slot of their own (its classes, and its forms of a
// missing genotype), by the bytes they are made of; every other two-byte code counts for the type's remaining
// slot (invalid, or the one class of an unknown type), as TwoByteSlotsOf says. Sixteen genotypes of the usual
// layout (two bytes and a space each) are counted with a few comparisons of all their bytes at once.
class GenotypeBlocks {
public:
    static const GenotypeBlocks& Of(SegType type);

    // The bytes a block takes.
    static constexpr std::size_t kBytes = 48;

    // Counts the genotypes of [c, e) block by block, sixteen genotypes of the usual layout (two code bytes and
    // a space each) to a block, up to the first block of another layout or the last whole block: their slots
    // into `slots`, and the positions of the missing ones below `limit` (the first genotype being number
    // `genotypes`) into `missingAt[missing...]`, moving `missing` on. Returns the bytes counted, 0 where the
    // processor has no such comparisons.
    std::size_t Count(const char* c, const char* e, std::uint32_t (&slots)[kSlots], std::uint64_t genotypes,
                      std::uint64_t limit, std::uint32_t* missingAt, std::size_t& missing) const;

private:
    explicit GenotypeBlocks(SegType type);

    struct Code {
        std::uint8_t first, second; // indexes into m_bytes
        std::uint8_t slot;
    };
    bool m_usable = false;
    std::uint8_t m_rest = kInvalidSlot;
    std::size_t m_byteCount = 0;
    std::array<char, 8> m_bytes{};
    std::size_t m_codeCount = 0;
    std::array<Code, 16> m_codes{};
};

} // namespace quillmar
