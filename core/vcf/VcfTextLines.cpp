// SPDX-License-Identifier: GPL-2.0-or-later
// A VCF's text lines, bounded in length, read from htslib's plain or compressed stream.
#include "core/vcf/VcfTextLines.h"

#include "core/reading/LineReader.h"

#include <htslib/bgzf.h>
#include <htslib/hfile.h>

#include <cstdlib>
#include <cstring>

namespace quillmar {

namespace {
// Hands out a VCF's lines one at a time from a block of 1 MiB that Fill refills from htslib's
// stream. Next copies into one reused kstring, across as many blocks as the line spans, so a line
// lasts only until the next call. An end or a failure is remembered, and the stream is not read
// again after it.
constexpr std::size_t kBlock = std::size_t{1} << 20;
} // namespace

VcfTextLines::VcfTextLines(htsFile* file) : m_file(file), m_block(kBlock) {}

VcfTextLines::~VcfTextLines() {
    // The kstring grows through the C allocator, hence free(). The htsFile is not closed here.
    std::free(m_line.s);
}

bool VcfTextLines::Fill() {
    if (m_end || m_failed)
        return false;
    // A plain file is read through htslib's file layer, a compressed one through its gzip/bgzip layer.
    const ssize_t n = m_file->format.compression == no_compression
                          ? hread(m_file->fp.hfile, m_block.data(), m_block.size())
                          : bgzf_read(m_file->fp.bgzf, m_block.data(), m_block.size());
    if (n < 0) {
        m_failed = true;
        return false;
    }
    m_at = 0;
    m_size = static_cast<std::size_t>(n);
    if (n == 0)
        m_end = true;
    return n > 0;
}

VcfTextLines::Status VcfTextLines::Next(bool& ended) {
    m_line.l = 0;
    ended = false;
    bool any = false;
    for (;;) {
        if (m_at == m_size && !Fill()) {
            if (m_failed)
                return Status::ReadError;
            // Bytes before the end of the stream still make a line, with `ended` false.
            if (!any)
                return Status::End;
            break;
        }
        any = true;
        const char* from = m_block.data() + m_at;
        const std::size_t left = m_size - m_at;
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', left));
        const std::size_t take = lf != nullptr ? static_cast<std::size_t>(lf - from) : left;
        // Checked before copying, so the buffer does not grow for a refused line.
        if (m_line.l + take > LineReader::kLongestLine)
            return Status::TooLong;
        if (kputsn(from, take, &m_line) < 0)
            return Status::ReadError;
        m_at += take;
        if (lf != nullptr) {
            ++m_at;
            ended = true;
            break;
        }
    }
    // Done on the joined line, as CR and LF may fall in different blocks.
    if (ended && m_line.l > 0 && m_line.s[m_line.l - 1] == '\r')
        m_line.s[--m_line.l] = '\0';
    if (m_line.s == nullptr && kputsn("", 0, &m_line) < 0)
        return Status::ReadError;
    ++m_count;
    return Status::Line;
}

} // namespace quillmar
