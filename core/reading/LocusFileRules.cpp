// SPDX-License-Identifier: GPL-2.0-or-later
// The reading rules of locus files as people keep them.
#include "core/reading/LocusFileRules.h"

#include "core/reading/LineGrammar.h"

#include "core/base/Text.h"
#include "core/types/SegregationTypes.h"

namespace quillmar {

// Tells what single lines of a locus file are and which encoding its first bytes announce. The
// functions keep no state, so they can be called in any order on any line. WithoutInlineComment
// returns a view into the caller's text, which must outlive it, and its result is what
// CanContinueLocus is meant to be given.
bool IsCommentLine(std::string_view line) {
    for (const char c : line) {
        if (!IsBlank(c))
            return c == ';';
    }
    return false;
}

std::string_view WithoutInlineComment(std::string_view L) {
    // Starting at 1 keeps L[semi - 1] in range and passes over a ";" in the first column. In "a;b
    // ;c" the ";" at 1 follows a letter and stays; the one at 4 follows a blank, so "a;b" is
    // returned.
    std::size_t from = 1;
    for (;;) {
        const std::size_t semi = L.find(';', from);
        if (semi == std::string_view::npos)
            return L;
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
    return TrimBlanks(L) == "INDIVIDUAL NAMES:";
}

bool EndsNamesSection(std::string_view L) {
    return HeaderKindOf(L) == HeaderKind::Name;
}

bool HasNoGenotypes(std::string_view locus) {
    std::string_view rest = locus;
    CutToken(rest);
    CutToken(rest);
    while (!rest.empty()) {
        const std::string_view g = CutToken(rest);
        // An empty token is passed over, and the first token of any other kind settles the answer.
        if (!g.empty() && !IsPhaseToken(g) && !IsClassificationToken(g))
            return false;
    }
    return true;
}

bool CanContinueLocus(std::string_view L) {
    return !(Contains(L, "NAME") || Contains(L, "NIND") || Contains(L, "POPT") || Contains(L, "<") ||
             Contains(L, "=") || StartsNamesSection(L));
}

TextEncoding DetectEncoding(std::string_view s) {
    if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF")
        return TextEncoding::Utf8Bom;
    if (s.size() >= 2 && s.substr(0, 2) == "\xFF\xFE")
        return TextEncoding::Utf16LE;
    if (s.size() >= 2 && s.substr(0, 2) == "\xFE\xFF")
        return TextEncoding::Utf16BE;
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
        break;
    }
    return 0;
}

} // namespace quillmar
