// SPDX-License-Identifier: GPL-2.0-or-later
// gzip and bgzip files decompressed block by block through zlib, member after member; a second source continues
// from a copy of the decompression state.
#include "core/reading/GzipSource.h"

#include "core/base/SplitError.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace quillmar {

struct GzipSource::Stream {
    z_stream z{};
    bool initialised = false;
    ~Stream() {
        if (initialised)
            inflateEnd(&z);
    }
};

namespace {
// zlib's window bits for a gzip header and trailer around the deflate data.
constexpr int kGzipWindow = 15 + 16;
// The most bytes handed to zlib in one call: its counts are 32-bit.
constexpr std::size_t kMostAtOnce = std::numeric_limits<uInt>::max();
} // namespace

GzipSource::GzipSource(std::unique_ptr<ByteSource> compressed, bool bgzip, Copy)
    : m_compressed(std::move(compressed)), m_bgzip(bgzip), m_stream(std::make_unique<Stream>()), m_input(kInputBlock),
      m_ring(kKept) {}

GzipSource::GzipSource(std::unique_ptr<ByteSource> compressed, bool bgzip)
    : GzipSource(std::move(compressed), bgzip, Copy{}) {
    if (inflateInit2(&m_stream->z, kGzipWindow) != Z_OK)
        throw std::bad_alloc();
    m_stream->initialised = true;
}

GzipSource::~GzipSource() = default;

void GzipSource::Fail(const char* what) const {
    throw SplitError(std::string("Cannot read the compressed file: ") + what);
}

// Decompresses into the ring, after the bytes decompressed so far, as much as fits before its end; called when
// every byte decompressed has been handed out, so that none is written over before it is.
void GzipSource::Inflate() {
    z_stream& z = m_stream->z;
    const std::size_t at = static_cast<std::size_t>(m_produced % kKept);
    const std::size_t room = kKept - at;
    z.next_out = reinterpret_cast<Bytef*>(m_ring.data() + at);
    z.avail_out = static_cast<uInt>(std::min(room, kMostAtOnce));
    const uInt before = z.avail_out;
    while (z.avail_out > 0) {
        if (z.avail_in == 0 && !m_inputDone) {
            const std::size_t n = m_compressed->Read(m_input.data(), m_input.size());
            m_compressedRead += n;
            m_inputDone = n == 0;
            z.next_in = reinterpret_cast<Bytef*>(m_input.data());
            z.avail_in = static_cast<uInt>(n);
        }
        if (z.avail_in == 0 && m_inputDone) {
            if (m_inMember)
                Fail("its gzip stream ends early, the file is cut short");
            // bgzip ends every file with a member that holds nothing: without it, the file was cut after a
            // member.
            if (m_bgzip && m_memberOut != 0)
                Fail("its bgzip end-of-file block is missing, the file is cut short");
            m_done = true;
            break;
        }
        if (!m_inMember) {
            // A member begins: the state is made new for it (for the first, as it is already).
            if (inflateReset(&z) != Z_OK)
                Fail("its gzip stream is damaged");
            m_inMember = true;
            m_memberOut = 0;
        }
        const uInt out = z.avail_out;
        const int status = inflate(&z, Z_NO_FLUSH);
        m_memberOut += out - z.avail_out;
        if (status == Z_STREAM_END) {
            m_inMember = false;
            continue;
        }
        if (status == Z_OK || (status == Z_BUF_ERROR && z.avail_in == 0))
            continue;
        if (status == Z_MEM_ERROR)
            throw std::bad_alloc();
        const std::string why =
            std::string("its gzip stream is damaged") + (z.msg != nullptr ? std::string(": ") + z.msg : std::string());
        Fail(why.c_str());
    }
    m_produced += before - z.avail_out;
}

std::size_t GzipSource::Read(char* buffer, std::size_t size) {
    for (;;) {
        if (m_handed == m_produced) {
            if (m_done)
                return 0;
            Inflate();
            continue;
        }
        const std::uint64_t available = m_produced - m_handed;
        if (m_skip > 0) {
            const std::uint64_t n = std::min(m_skip, available);
            m_skip -= n;
            m_handed += n;
            continue;
        }
        if (size == 0)
            return 0;
        const std::size_t at = static_cast<std::size_t>(m_handed % kKept);
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>({size, available, kKept - at}));
        std::memcpy(buffer, m_ring.data() + at, n);
        m_handed += n;
        return n;
    }
}

std::unique_ptr<ByteSource> GzipSource::OpenAt(std::uint64_t offset) const {
    const std::uint64_t kept = std::min<std::uint64_t>(m_produced, kKept);
    if (offset < m_produced - kept) {
        // Too far back: decompressed again from the start.
        std::unique_ptr<ByteSource> file = m_compressed->OpenAt(0);
        if (!file)
            return nullptr;
        auto again = std::make_unique<GzipSource>(std::move(file), m_bgzip);
        again->m_skip = offset;
        return again;
    }
    std::unique_ptr<ByteSource> rest = m_compressed->OpenAt(m_compressedRead);
    if (!rest)
        return nullptr;
    auto copy = std::unique_ptr<GzipSource>(new GzipSource(std::move(rest), m_bgzip, Copy{}));
    const int status = inflateCopy(&copy->m_stream->z, const_cast<z_stream*>(&m_stream->z));
    if (status == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (status != Z_OK)
        return nullptr;
    copy->m_stream->initialised = true;
    // The compressed bytes read but not yet decompressed, in the copy's own block.
    const z_stream& z = m_stream->z;
    if (z.avail_in > 0)
        std::memcpy(copy->m_input.data(), z.next_in, z.avail_in);
    copy->m_stream->z.next_in = reinterpret_cast<Bytef*>(copy->m_input.data());
    copy->m_stream->z.avail_in = z.avail_in;
    copy->m_compressedRead = m_compressedRead;
    copy->m_inputDone = m_inputDone;
    copy->m_inMember = m_inMember;
    copy->m_memberOut = m_memberOut;
    copy->m_done = m_done;
    std::memcpy(copy->m_ring.data(), m_ring.data(), kKept);
    copy->m_produced = m_produced;
    copy->m_handed = std::min(offset, m_produced);
    copy->m_skip = offset - copy->m_handed;
    return copy;
}

} // namespace quillmar
