// SPDX-License-Identifier: GPL-2.0-or-later
// The reading rules of locus files as people keep them.
#include "core/reading/LocusFileRules.h"

#include "core/reading/LineGrammar.h"

#include "core/base/Text.h"
#include "core/types/SegregationTypes.h"

namespace quillmar {

// An empty or all-blank line gives false, so IsSignificantLine still lets a line of nothing but
// blanks through.
bool IsCommentLine(std::string_view line) {
    for (const char c : line) {
        if (!IsBlank(c))
            return c == ';';
    }
    return false;
}

std::string_view WithoutInlineComment(std::string_view L) {
    // Starting at 1 keeps L[semi - 1] inside the view; a ";" in the very first byte is left to
    // IsCommentLine.
    std::size_t from = 1;
    for (;;) {
        const std::size_t semi = L.find(';', from);
        if (semi == std::string_view::npos)
            return L;
        // Only a ";" after a blank cuts: "A;B ; note" passes over the first one, cuts at the
        // second and gives "A;B".
        if (IsBlank(L[semi - 1])) {
            std::string_view kept = L.substr(0, semi);
            while (!kept.empty() && IsBlank(kept.back()))
                kept.remove_suffix(1);
            return kept;
        }
        from = semi + 1;
    }
}

bool StartsNamesSection(std::string_view L) {
    // The whole trimmed line must match, in upper case, so an inline comment has to be removed
    // beforehand.
    return TrimBlanks(L) == "INDIVIDUAL NAMES:";
}

bool MayStartNamesSection(std::string_view L) {
    constexpr std::string_view kOpening = "individual names:";
    std::size_t i = 0;
    while (i < L.size() && IsBlank(L[i]))
        ++i;
    // This bound keeps L[i + k] below within the line.
    if (L.size() - i < kOpening.size())
        return false;
    // Only the opening is compared, so a comment after the colon does no harm here, though
    // StartsNamesSection would turn such a line down.
    for (std::size_t k = 0; k < kOpening.size(); ++k)
        if (LowerChar(L[i + k]) != kOpening[k])
            return false;
    return true;
}

bool EndsNamesSection(std::string_view L) {
    return HeaderKindOf(L) == HeaderKind::Name;
}

bool HasNoGenotypes(std::string_view locus) {
    std::string_view rest = locus;
    // The locus name and its type are dropped unjudged, so a name that looks like a genotype does
    // not count as one.
    CutToken(rest);
    CutToken(rest);
    while (!rest.empty()) {
        const std::string_view g = CutToken(rest);
        if (!g.empty() && !IsPhaseToken(g) && !IsClassificationToken(g))
            return false;
    }
    return true;
}

bool CanContinueLocus(std::string_view L) {
    // These are case-sensitive searches anywhere in the line, so it must come upper-cased; even a
    // token such as "RENAMED" rules the line out.
    return !(Contains(L, "NAME") || Contains(L, "NIND") || Contains(L, "POPT") || Contains(L, "<") ||
             Contains(L, "=") || StartsNamesSection(L));
}

namespace {

// Whether every byte at the positions `first`, first + 2, ... of `sample` is NUL and some other byte is not.
bool NulsEveryOtherByte(std::string_view sample, std::size_t first) {
    // Stays false for a sample that is all NUL, which is therefore not taken for UTF-16.
    bool text = false;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        if (i % 2 == first % 2) {
            if (sample[i] != '\0')
                return false;
        } else if (sample[i] != '\0') {
            text = true;
        }
    }
    return text;
}

} // namespace

TextEncoding DetectEncoding(std::string_view s) {
    if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF")
        return TextEncoding::Utf8Bom;
    if (s.size() >= 2 && s.substr(0, 2) == "\xFF\xFE")
        return TextEncoding::Utf16LE;
    if (s.size() >= 2 && s.substr(0, 2) == "\xFE\xFF")
        return TextEncoding::Utf16BE;
    const std::string_view sample = s.substr(0, kEncodingSample);
    // "N", NUL, "A", NUL has its NULs at positions 1 and 3, hence little-endian. A single
    // character in the sample with a nonzero high byte breaks the pattern and leaves the file
    // Plain.
    if (sample.size() >= 2 && NulsEveryOtherByte(sample, 1))
        return TextEncoding::Utf16LENoMark;
    if (sample.size() >= 2 && NulsEveryOtherByte(sample, 0))
        return TextEncoding::Utf16BENoMark;
    return TextEncoding::Plain;
}

std::size_t ByteOrderMarkSize(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return 3;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return 2;
    case TextEncoding::Plain:
    case TextEncoding::Utf16LENoMark:
    case TextEncoding::Utf16BENoMark:
        break;
    }
    return 0;
}

bool IsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ||
           encoding == TextEncoding::Utf16LENoMark || encoding == TextEncoding::Utf16BENoMark;
}

bool IsBigEndian(TextEncoding encoding) {
    // False also for encodings that are not UTF-16, so it tells the byte order only once IsUtf16
    // has said yes.
    return encoding == TextEncoding::Utf16BE || encoding == TextEncoding::Utf16BENoMark;
}

} // namespace quillmar
