// SPDX-License-Identifier: GPL-2.0-or-later
// The line grammar of a master file. Every line of a large file passes here once: the tests are plain
// searches, and a line is copied only when its locus is wrapped or it is kept as read.
#include "core/run/MasterFileLines.h"

#include "core/base/Text.h"
#include "core/reading/LineReader.h"
#include "core/reading/LocusFileRules.h"

namespace quillmar {

std::string_view NameAsRead(std::string_view locus, const LetterCase& asRead, std::string& scratch) {
    std::string_view rest = locus;
    const std::string_view name = CutToken(rest);
    scratch.clear();
    asRead.AppendAsRead(scratch, name);
    return scratch;
}

std::string_view MasterLine::IndividualName() const {
    return kind == Kind::Names ? TrimBlanks(asRead) : std::string_view();
}

bool MasterFileLines::Read(std::string_view& line) {
    char* data = nullptr;
    std::size_t size = 0;
    while (m_input.ReadUpperLine(data, size)) {
        const std::string_view read(data, size);
        if (!IsSignificantLine(read))
            continue;
        m_case = LetterCase(read, m_input.LowerCaseMarks());
        // The lines of a names section are copied as read: they are kept from the line that may open one.
        m_haveAsRead = m_inNames || MayStartNamesSection(read);
        if (m_haveAsRead) {
            m_asRead.clear();
            m_case.AppendAsRead(m_asRead, read);
        }
        line = read;
        return true;
    }
    return false;
}

// The bytes as read of `part`, a piece of the line `line` last read (upper-cased), when the line was copied as
// read; `part` itself otherwise.
std::string_view MasterFileLines::AsRead(std::string_view line, std::string_view part) const {
    if (!m_haveAsRead)
        return part;
    return std::string_view(m_asRead).substr(static_cast<std::size_t>(part.data() - line.data()), part.size());
}

bool MasterFileLines::Next(MasterLine& line) {
    std::string_view L;
    if (m_pending) {
        m_pending = false;
        L = m_pendingLine;
    } else if (!Read(L)) {
        return false;
    }
    line.whole = L;
    line.wholeAsRead = AsRead(L, L);
    // Every test looks at the line without its inline comment, and that is the line used and copied; only the
    // lines of a names section are copied as read, whole.
    line.text = WithoutInlineComment(L);
    line.asRead = AsRead(L, line.text);
    line.textCase = m_keepAsRead || m_haveAsRead ? m_case : LetterCase();
    line.lineNumber = m_input.LineNumber();
    line.header = HeaderKind::None;
    line.locus = line.unquoted = line.bracketed = false;
    line.commaSeparated = Contains(line.text, ",") && LooksCommaSeparated(line.text);
    if (m_inNames) {
        if (!EndsNamesSection(line.text)) {
            line.kind = MasterLine::Kind::Names;
            return true;
        }
        m_inNames = false;
    } else if (StartsNamesSection(line.text)) {
        m_inNames = true;
        line.kind = MasterLine::Kind::NamesStart;
        return true;
    }
    line.kind = MasterLine::Kind::Data;
    // The line as read is needed only where tidying changes it: told from the marks then.
    const bool asReadKept = m_keepAsRead || m_haveAsRead;
    Tidied tidied = TidyLine(line.text, m_haveAsRead ? line.asRead : std::string_view(), m_tidied, m_tidiedAsRead);
    if (tidied.changed && asReadKept && !m_haveAsRead) {
        const std::string asRead = m_case.AsRead(line.text);
        tidied = TidyLine(line.text, asRead, m_tidied, m_tidiedAsRead);
    }
    if (tidied.changed) {
        line.text = m_tidied;
        line.asRead = asReadKept ? std::string_view(m_tidiedAsRead) : line.text;
        if (asReadKept) {
            m_tidiedCase = LetterCase(m_tidied, m_tidiedAsRead);
            line.textCase = m_tidiedCase;
        }
        line.unquoted = tidied.unquoted;
        line.bracketed = tidied.bracketed;
    }
    line.header = HeaderKindOf(line.text);
    line.locus = line.header == HeaderKind::None && Contains(line.text, "<");
    if (line.header != HeaderKind::None) {
        // A header line is written as read where lines are kept so.
        if (asReadKept && !tidied.changed && !m_haveAsRead) {
            m_headerAsRead = m_case.AsRead(line.text);
            line.asRead = m_headerAsRead;
        }
        // Spreadsheet exports pad header values with blanks: they are not part of the value.
        while (!line.text.empty() && IsBlank(line.text.back())) {
            line.text.remove_suffix(1);
            line.asRead.remove_suffix(1);
        }
    }
    return true;
}

std::size_t MasterFileLines::WholeLocus(const MasterLine& line, std::string_view& locus, LetterCase& locusCase) {
    locus = line.text;
    locusCase = line.textCase;
    if (!HasNoGenotypes(locus))
        return 0;
    // Exports wrap long loci: the genotypes follow on lines of their own. Their cells are read as those of any
    // line (quotes taken off), and the locus they make is held to the length of the longest line.
    const bool keep = m_keepAsRead;
    const std::size_t longest = m_input.LongestLine();
    std::size_t unquotedLine = 0;
    m_joined.assign(locus);
    if (keep)
        m_joinedAsRead = line.textCase.AsRead(locus);
    std::string_view L;
    while (Read(L)) {
        std::string_view more = TrimBlanks(WithoutInlineComment(L));
        if (!CanContinueLocus(more)) {
            m_pending = true;
            m_pendingLine = L;
            break;
        }
        std::string moreAsRead = keep ? m_case.AsRead(more) : std::string();
        // Genotypes only: their quotes go, nothing else of a locus line's tidying applies.
        if (Contains(more, "\"") && UnquoteCells(more, keep ? std::string_view(moreAsRead) : std::string_view(),
                                                 m_moreTidied, m_moreTidiedAsRead)) {
            more = m_moreTidied;
            if (keep)
                moreAsRead = m_moreTidiedAsRead;
            if (unquotedLine == 0)
                unquotedLine = m_input.LineNumber();
        }
        if (more.empty())
            continue;
        while (!m_joined.empty() && IsBlank(m_joined.back()))
            m_joined.pop_back();
        if (m_joined.size() + 1 + more.size() > longest)
            throw m_input.LineTooLong(line.lineNumber);
        m_joined.push_back(' ');
        m_joined.append(more);
        if (keep) {
            m_joinedAsRead.resize(m_joined.size() - more.size());
            m_joinedAsRead.back() = ' ';
            m_joinedAsRead.append(moreAsRead);
        }
    }
    locus = m_joined;
    locusCase = keep ? LetterCase(locus, m_joinedAsRead) : LetterCase();
    return unquotedLine;
}

} // namespace quillmar
