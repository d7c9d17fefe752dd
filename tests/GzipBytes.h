// SPDX-License-Identifier: GPL-2.0-or-later
// Text compressed as gzip and bgzip write it, for the tests of compressed master files.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar::test {

namespace detail {

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The raw deflate data of `text`.
inline std::string Deflated(std::string_view text) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

inline std::uint32_t Crc(std::string_view text) {
    return static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

} // namespace detail

// `text` as `gzip -n` writes it: one member.
inline std::string GzipBytes(std::string_view text) {
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += detail::Deflated(text);
    detail::PutLe(out, detail::Crc(text), 4);
    detail::PutLe(out, static_cast<std::uint32_t>(text.size()), 4);
    return out;
}

// `text` as bgzip writes it: members of at most `blockText` bytes of text each, their header's "BC" field giving
// the member's size, and the empty member that ends every bgzip file (left out with `withEnd` false).
inline std::string BgzipBytes(std::string_view text, std::size_t blockText = 65280, bool withEnd = true) {
    std::string out;
    const auto member = [&out](std::string_view part) {
        const std::string data = detail::Deflated(part);
        std::string m("\x1f\x8b\x08\x04\x00\x00\x00\x00\x00\xff\x06\x00\x42\x43\x02\x00", 16);
        detail::PutLe(m, static_cast<std::uint32_t>(18 + data.size() + 8 - 1), 2);
        m += data;
        detail::PutLe(m, detail::Crc(part), 4);
        detail::PutLe(m, static_cast<std::uint32_t>(part.size()), 4);
        out += m;
    };
    for (std::size_t at = 0; at < text.size(); at += blockText)
        member(text.substr(at, blockText));
    if (withEnd)
        member({});
    return out;
}

} // namespace quillmar::test
