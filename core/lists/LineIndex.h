// SPDX-License-Identifier: GPL-2.0-or-later
// Where each line of a file starts, in about 4 bytes a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace quillmar {

// Where each line of a file starts, for lines that follow one another in the file, in about 4 bytes a line:
// the size of every line and the start of every 64th. A list of millions of lines keeps its index in a few
// megabytes; finding a line adds up at most 63 sizes.
class LineIndex {
public:
    // Adds a line of `size` bytes (line end included) starting at `start`; the first line may start anywhere,
    // every later one where the one before ends.
    void Add(std::uint64_t start, std::uint64_t size) {
        if (m_sizes.size() % kStride == 0)
            m_checkpoints.push_back(start);
        if (size >= kLarge) {
            m_large[m_sizes.size()] = size;
            m_sizes.push_back(kLarge);
        } else {
            m_sizes.push_back(static_cast<std::uint32_t>(size));
        }
        m_end = start + size;
    }
    std::size_t Count() const { return m_sizes.size(); }
    std::uint64_t Start(std::size_t k) const {
        std::uint64_t start = m_checkpoints[k / kStride];
        for (std::size_t i = k - k % kStride; i < k; ++i)
            start += Size(i);
        return start;
    }
    std::uint64_t Size(std::size_t k) const { return m_sizes[k] == kLarge ? m_large.at(k) : m_sizes[k]; }
    // Where the last line ends.
    std::uint64_t End() const { return m_end; }
    void Clear() {
        m_sizes = {};
        m_checkpoints = {};
        m_large.clear();
        m_end = 0;
    }

private:
    static constexpr std::size_t kStride = 64;
    static constexpr std::uint32_t kLarge = std::numeric_limits<std::uint32_t>::max(); // size kept in m_large
    std::vector<std::uint32_t> m_sizes;
    std::vector<std::uint64_t> m_checkpoints;
    std::map<std::size_t, std::uint64_t> m_large;
    std::uint64_t m_end = 0;
};

} // namespace quillmar
