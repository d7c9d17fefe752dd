// SPDX-License-Identifier: GPL-2.0-or-later
// The reading rules of locus files: comments, names sections, wrapped loci, text encodings.
#pragma once

// How the lines of a locus file are read as people keep them: comment lines and inline comments, the
// "individual names:" section that mapping programs export, loci whose genotypes are wrapped onto the
// following lines, and the byte-order marks that editors put at the start of a file.

#include <cstddef>
#include <string_view>

namespace quillmar {

// A line whose first byte other than a blank is ";": it carries no data wherever it stands.
bool IsCommentLine(std::string_view line);
// A line that is neither empty nor a comment line.
inline bool IsSignificantLine(std::string_view line) {
    return !line.empty() && !IsCommentLine(line);
}

// The line without its inline comment: a ";" after a blank starts a comment that runs to the end of the
// line; the comment and the blanks before it are dropped.
std::string_view WithoutInlineComment(std::string_view line);

// A line that, blanks stripped at both ends, is "INDIVIDUAL NAMES:" (upper-cased) opens a names section.
bool StartsNamesSection(std::string_view line);
// Whether a line as read (not upper-cased, comment and all) may open a names section: after its leading blanks
// it starts with "individual names:" in any case. A quick look, true for every line that does open one.
bool MayStartNamesSection(std::string_view asRead);
// A names section runs to the next population's header: a NAME line (see HeaderKindOf).
bool EndsNamesSection(std::string_view line);

// True when a locus line carries no genotype: nothing after its name and type but blanks, phase tokens and
// classification tokens. Its genotypes, if any, are wrapped onto the following lines.
bool HasNoGenotypes(std::string_view locus);
// Whether a line (comment removed) can carry wrapped genotypes of the locus before it: one holding a marker
// ("NAME", "NIND", "POPT", "<"), an "=" or the start of a names section cannot.
bool CanContinueLocus(std::string_view line);

// The encodings a master file may come in, told by its first bytes: a byte-order mark, or for UTF-16 saved
// without one, a NUL byte in every other position of the first kEncodingSample bytes (ASCII text in UTF-16:
// the NULs at odd positions in little-endian order, at even ones in big-endian), the others not all NUL.
enum class TextEncoding { Plain, Utf8Bom, Utf16LE, Utf16BE, Utf16LENoMark, Utf16BENoMark };
inline constexpr std::size_t kEncodingSample = 1024;
// `start` holds the file's first bytes: at least kEncodingSample of them, or the whole file.
TextEncoding DetectEncoding(std::string_view start);
// The length of the byte-order mark of an encoding (0 for Plain and the encodings told without one).
std::size_t ByteOrderMarkSize(TextEncoding encoding);
// Whether the text is UTF-16, and then whether big-endian.
bool IsUtf16(TextEncoding encoding);
bool IsBigEndian(TextEncoding encoding);

} // namespace quillmar
