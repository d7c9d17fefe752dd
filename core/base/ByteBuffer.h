// SPDX-License-Identifier: GPL-2.0-or-later
// A block of bytes that is not filled when made, for reading and writing in large pieces.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace quillmar {

// A block of bytes for reading and writing in large pieces. Unlike a vector it does not fill itself with
// zeros first: every byte is written before it is read, and a megabyte of zeros per file adds up. It grows
// and shrinks in place where the allocator can (a large block is moved by remapping its pages, not by a copy),
// so that a long line never needs its old and its new block at once.
class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::size_t size) : m_data(Allocate(size)), m_size(size) {}

    char* data() { return m_data.get(); }
    const char* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    char& operator[](std::size_t i) { return m_data[i]; }

    // Grows or shrinks to `size`, keeping the first bytes (as many as both sizes hold).
    void Resize(std::size_t size) {
        void* moved = std::realloc(m_data.get(), size == 0 ? 1 : size);
        if (moved == nullptr)
            throw std::bad_alloc();
        static_cast<void>(m_data.release());
        m_data.reset(static_cast<char*>(moved));
        m_size = size;
    }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    static char* Allocate(std::size_t size) {
        void* p = std::malloc(size == 0 ? 1 : size);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<char*>(p);
    }

    std::unique_ptr<char[], Free> m_data;
    std::size_t m_size = 0;
};

} // namespace quillmar
