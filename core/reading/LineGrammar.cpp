// SPDX-License-Identifier: GPL-2.0-or-later
// The master file's line grammar: header lines, locus lines and the tidying of spreadsheet cells.
#include "core/reading/LineGrammar.h"

#include "core/base/Text.h"
#include "core/types/SegregationTypes.h"

#include <utility>

namespace quillmar {

namespace {

// Where the first word of a line ends: at a blank or an "=".
std::size_t FirstWordEnd(std::string_view line, std::size_t from) {
    // Stopping at "=" as well as at blanks lets "NAME=x" give the same word as "NAME = x". Without
    // either, the result is line.size(), so callers must check before indexing with it.
    while (from < line.size() && !IsBlank(line[from]) && line[from] != '=')
        ++from;
    return from;
}

std::size_t SkipBlanks(std::string_view line, std::size_t from) {
    while (from < line.size() && IsBlank(line[from]))
        ++from;
    return from;
}

// Where the token that starts at or after `from` begins and ends (CutToken's tokens); both line.size() when
// there is none.
std::pair<std::size_t, std::size_t> TokenAt(std::string_view line, std::size_t from) {
    const std::size_t start = SkipBlanks(line, from);
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    return {start, end};
}

// The titles a spreadsheet gives its first two columns, upper-cased: the locus names and their types.
bool IsLocusColumnTitle(std::string_view cell) {
    for (const std::string_view title : {"LOCUS", "LOCI", "MARKER", "MARKERS", "NAME", "ID"})
        if (cell == title)
            return true;
    return false;
}
bool IsTypeColumnTitle(std::string_view cell) {
    for (const std::string_view title : {"TYPE", "SEGREGATION", "SEGTYPE", "SEG", "CLASS"})
        if (cell == title)
            return true;
    return false;
}

} // namespace

HeaderKind HeaderKindOf(std::string_view line) {
    const std::size_t start = SkipBlanks(line, 0);
    const std::size_t end = FirstWordEnd(line, start);
    if (end - start != 4)
        return HeaderKind::None;
    const std::string_view word = line.substr(start, 4);
    HeaderKind kind = HeaderKind::None;
    if (word == "NAME")
        kind = HeaderKind::Name;
    else if (word == "NIND")
        kind = HeaderKind::Nind;
    else if (word == "POPT")
        kind = HeaderKind::Popt;
    else if (word == "NLOC")
        kind = HeaderKind::Nloc;
    if (kind == HeaderKind::None)
        return kind;
    const std::size_t eq = SkipBlanks(line, end);
    if (eq == line.size() || line[eq] != '=')
        return HeaderKind::None;
    return kind;
}

std::string_view HeaderKeyword(HeaderKind kind) {
    switch (kind) {
    case HeaderKind::Name:
        return "NAME";
    case HeaderKind::Nind:
        return "NIND";
    case HeaderKind::Popt:
        return "POPT";
    case HeaderKind::Nloc:
        return "NLOC";
    case HeaderKind::None:
        break;
    }
    return {};
}

bool IsLocusLine(std::string_view line) {
    // A "<" alone does not settle it, since a header's value may hold one too.
    return Contains(line, "<") && HeaderKindOf(line) == HeaderKind::None;
}

std::string_view HeaderValue(std::string_view line) {
    // Only the first "=" separates: "NAME = A=B" gives "A=B". A missing "=" and an empty value
    // both come back empty.
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(eq + 1));
}

bool LooksCommaSeparated(std::string_view line) {
    const std::string_view trimmed = TrimBlanks(line);
    if (!trimmed.empty() && trimmed.back() == ',')
        return true;
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] != ',')
            continue;
        for (const std::size_t j : {i - 1, i + 1}) {
            if (j >= trimmed.size())
                continue;
            const char c = trimmed[j];
            if (c == ',' || c == '=' || c == '"' || (j > i && c == '<') || (j < i && c == '>'))
                return true;
        }
    }
    return false;
}

std::string_view BareTypeOf(std::string_view line) {
    if (Contains(line, "<") || HeaderKindOf(line) != HeaderKind::None)
        return {};
    const auto [nameStart, nameEnd] = TokenAt(line, 0);
    const auto [start, end] = TokenAt(line, nameEnd);
    // A type's text is its five letters; the type table knows them with their brackets.
    if (nameStart == nameEnd || end - start != 5)
        return {};
    char bracketed[7] = {'<', 0, 0, 0, 0, 0, '>'};
    line.copy(bracketed + 1, 5, start);
    if (Classify(std::string_view(bracketed, 7)) == SegType::Unknown)
        return {};
    return line.substr(start, 5);
}

bool IsColumnHeaderRow(std::string_view line) {
    if (Contains(line, "<") || HeaderKindOf(line) != HeaderKind::None)
        return false;
    const auto [nameStart, nameEnd] = TokenAt(line, 0);
    const auto [start, end] = TokenAt(line, nameEnd);
    return start != end && (IsLocusColumnTitle(line.substr(nameStart, nameEnd - nameStart)) ||
                            IsTypeColumnTitle(line.substr(start, end - start)));
}

bool UnquoteCells(std::string_view upper, std::string_view asRead, std::string& upperOut, std::string& asReadOut) {
    // The cells are those of the upper-cased line; the line as read is cut where it is.
    const auto unquote = [](std::string_view in, std::string_view shape, std::string& out) {
        out.clear();
        out.reserve(in.size());
        std::size_t i = 0;
        while (i < shape.size()) {
            if (IsBlank(shape[i])) {
                out.push_back(in[i++]);
                continue;
            }
            std::size_t j = i;
            while (j < shape.size() && !IsBlank(shape[j]))
                ++j;
            if (j - i >= 2 && shape[i] == '"' && shape[j - 1] == '"' &&
                shape.substr(i + 1, j - i - 2).find('"') == std::string_view::npos)
                out.append(in.substr(i + 1, j - i - 2));
            else
                out.append(in.substr(i, j - i));
            i = j;
        }
    };
    unquote(upper, upper, upperOut);
    if (!asRead.empty())
        unquote(asRead, upper, asReadOut);
    return upperOut.size() != upper.size();
}

Tidied TidyLine(std::string_view upper, std::string_view asRead, std::string& upperOut, std::string& asReadOut) {
    Tidied result;
    const bool quotes = Contains(upper, "\"");
    // A type glued to its neighbours: only in a locus line.
    std::size_t gluedBefore = std::string_view::npos, gluedAfter = std::string_view::npos;
    const auto findGlue = [&](std::string_view line) {
        gluedBefore = gluedAfter = std::string_view::npos;
        if (!Contains(line, "<") || HeaderKindOf(line) != HeaderKind::None)
            return;
        const std::string_view type = SegregationTypeOf(line);
        if (type.empty())
            return;
        const auto p = static_cast<std::size_t>(type.data() - line.data());
        const std::size_t q = p + type.size();
        if (p > 0 && !IsBlank(line[p - 1]))
            gluedBefore = p;
        if (q < line.size() && !IsBlank(line[q]))
            gluedAfter = q;
    };
    // Lines with a "<" and nothing quoted, almost every line of a master file, only need a look for glue.
    const bool angle = Contains(upper, "<");
    if (!quotes && angle) {
        findGlue(upper);
        if (gluedBefore == std::string_view::npos && gluedAfter == std::string_view::npos)
            return result;
    }
    if (!quotes && !angle && BareTypeOf(upper).empty())
        return result;
    // The same edits on both lines, so that they stay byte for byte alike but for the case of letters.
    std::string upperLine(upper);
    std::string readLine(asRead);
    if (quotes) {
        result.unquoted = UnquoteCells(upper, asRead, upperOut, asReadOut);
        upperLine = upperOut;
        readLine = asRead.empty() ? std::string() : asReadOut;
    }
    // A type without its brackets ("M1 NNXNP NN NP") gets them, and the line is a locus line like any other.
    if (const std::string_view bare = BareTypeOf(upperLine); !bare.empty()) {
        const auto p = static_cast<std::size_t>(bare.data() - upperLine.data());
        for (std::string* line : {&upperLine, &readLine}) {
            if (line->empty())
                continue;
            line->insert(p + bare.size(), 1, '>');
            line->insert(p, 1, '<');
        }
        result.bracketed = true;
    }
    findGlue(upperLine);
    const auto unglue = [&](const std::string& in, std::string& out) {
        out.clear();
        out.reserve(in.size() + 2);
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (i == gluedBefore || i == gluedAfter)
                out.push_back(' ');
            out.push_back(in[i]);
        }
    };
    unglue(upperLine, upperOut);
    if (!asRead.empty())
        unglue(readLine, asReadOut);
    result.changed = upperOut != upper;
    return result;
}

std::size_t GenotypeCountOf(std::string_view locus) {
    std::string_view rest = locus;
    // The name and the type are dropped by position, so the type must already stand apart from its
    // neighbours, as TidyLine() leaves it.
    CutToken(rest);
    CutToken(rest);
    std::size_t n = 0;
    while (!rest.empty()) {
        const std::string_view g = CutToken(rest);
        if (!g.empty() && !IsPhaseToken(g) && !IsClassificationToken(g))
            ++n;
    }
    return n;
}

} // namespace quillmar
