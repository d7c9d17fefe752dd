// SPDX-License-Identifier: GPL-2.0-or-later
// The lines of a VCF's text, read in blocks from htslib's stream and each bounded in length.
#pragma once

#include <htslib/hts.h>
#include <htslib/kstring.h>

#include <cstddef>
#include <vector>

namespace quillmar {

// The lines of a VCF's text (plain, gzip or bgzip), read through htslib's own stream of the open file in large
// blocks. htslib's line reader grows a line as long as the file goes on without a line end, so that a header
// line or a record of gigabytes (a few megabytes compressed) takes as much memory; here a line longer than
// LineReader::kLongestLine, the limit of a master file's lines, is refused instead. A line is handed out
// without its end (LF, or CR LF as htslib reads it), in a kstring that vcf_parse() may write into.
class VcfTextLines {
public:
    enum class Status {
        Line,      // a line, `ended` telling whether its line end was there
        End,       // no more lines
        TooLong,   // a line without its end within the limit
        ReadError, // the stream failed (a gzip stream cut short, a read error)
    };

    explicit VcfTextLines(htsFile* file);
    ~VcfTextLines();
    VcfTextLines(const VcfTextLines&) = delete;
    VcfTextLines& operator=(const VcfTextLines&) = delete;

    // The next line into Line().
    Status Next(bool& ended);
    kstring_t& Line() { return m_line; }
    // Lines handed out so far.
    std::size_t Count() const { return m_count; }

private:
    bool Fill();

    htsFile* m_file;
    std::vector<char> m_block;
    std::size_t m_at = 0;   // next byte of m_block to hand out
    std::size_t m_size = 0; // bytes in m_block
    bool m_end = false;     // the stream has no more bytes
    bool m_failed = false;
    kstring_t m_line{0, 0, nullptr};
    std::size_t m_count = 0;
};

} // namespace quillmar
