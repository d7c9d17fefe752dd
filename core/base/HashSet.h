// SPDX-License-Identifier: GPL-2.0-or-later
// A flat set of hash values, for finding duplicate locus names in large populations.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillmar {

// A set of hash values in one flat table (open addressing, linear probing): an insertion costs one memory
// access where a node-based set costs several, which matters at a million loci.
class HashSet {
public:
    // Adds `hash`; false when it was in the set already.
    bool Insert(std::uint64_t hash) {
        if (hash == kEmpty)
            hash = 1; // 0 marks an empty slot
        if ((m_size + 1) * 2 > m_slots.size())
            Grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Spread(hash) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == hash)
                return false;
            if (m_slots[i] == kEmpty) {
                m_slots[i] = hash;
                ++m_size;
                return true;
            }
        }
    }
    // Brings the place of `hash` into the cache ahead of its Insert, so that the work done meanwhile hides the
    // memory's latency.
    void Prefetch(std::uint64_t hash) const {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[Spread(hash == kEmpty ? 1 : hash) & (m_slots.size() - 1)]);
    }
    // Empties the set. A table of up to kKeptSlots stays for the next use (populations of one file are
    // alike, and a table made again is paged in again); a larger one goes back.
    void Clear() {
        if (m_slots.size() <= kKeptSlots) {
            std::fill(m_slots.begin(), m_slots.end(), kEmpty);
        } else {
            m_slots.clear();
            m_slots.shrink_to_fit();
        }
        m_size = 0;
    }
    std::size_t Size() const { return m_size; }

private:
    static constexpr std::uint64_t kEmpty = 0;
    static constexpr std::size_t kKeptSlots = std::size_t{1} << 20; // 8 MB

    // The hash's bits mixed, so that a weak hash still spreads over the table.
    static std::uint64_t Spread(std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return h;
    }
    void Grow() {
        std::vector<std::uint64_t> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 1024 : old.size() * 2, kEmpty);
        m_size = 0;
        for (const std::uint64_t h : old)
            if (h != kEmpty)
                Insert(h);
    }

    std::vector<std::uint64_t> m_slots;
    std::size_t m_size = 0;
};

} // namespace quillmar
