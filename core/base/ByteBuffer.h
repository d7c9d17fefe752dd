// SPDX-License-Identifier: GPL-2.0-or-later
// A block of bytes that is not filled when made, for reading and writing in large pieces.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

namespace quillmar {

// A block of bytes for reading and writing in large pieces. Unlike a vector it does not fill itself with
// zeros first: every byte is written before it is read, and a megabyte of zeros per file adds up.
class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::size_t size) : m_data(std::make_unique_for_overwrite<char[]>(size)), m_size(size) {}

    char* data() { return m_data.get(); }
    const char* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    char& operator[](std::size_t i) { return m_data[i]; }

    // Grows to `size`, keeping the first `keep` bytes.
    void Grow(std::size_t size, std::size_t keep) {
        auto bigger = std::make_unique_for_overwrite<char[]>(size);
        if (keep > 0)
            std::memcpy(bigger.get(), m_data.get(), keep);
        m_data = std::move(bigger);
        m_size = size;
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
};

} // namespace quillmar
