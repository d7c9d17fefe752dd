// SPDX-License-Identifier: GPL-2.0-or-later
// The line grammar of a master file. Every line of a large file passes here once: the tests are plain
// searches, and a line is copied only when its locus is wrapped or it is kept as read.
#include "core/run/MasterFileLines.h"

#include "core/base/Text.h"
#include "core/reading/LineReader.h"
#include "core/reading/LocusFileRules.h"

namespace quillmar {

std::string_view NameAsRead(std::string_view locus, std::string_view asRead) {
    std::string_view rest = locus;
    const std::string_view name = CutToken(rest);
    return asRead.size() == locus.size()
               ? asRead.substr(static_cast<std::size_t>(name.data() - locus.data()), name.size())
               : name;
}

std::string_view MasterLine::IndividualName() const {
    return kind == Kind::Names ? TrimBlanks(asRead) : std::string_view();
}

bool MasterFileLines::Read(std::string_view& line) {
    char* data = nullptr;
    std::size_t size = 0;
    while (m_input.ReadLine(data, size)) {
        const std::string_view read(data, size);
        if (!IsSignificantLine(read))
            continue;
        // The lines of a names section are copied as read: they are kept from the line that may open one.
        m_haveAsRead = m_keepAsRead || m_inNames || MayStartNamesSection(read);
        if (m_haveAsRead)
            m_asRead.assign(read);
        UpperCaseInPlace(data, data + size);
        line = read;
        return true;
    }
    return false;
}

// The bytes as read of `part`, a piece of the line `line` last read (upper-cased); `part` itself when the line
// was not kept as read.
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
    line.keptAsRead = m_haveAsRead;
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
    const Tidied tidied =
        TidyLine(line.text, m_haveAsRead ? line.asRead : std::string_view(), m_tidied, m_tidiedAsRead);
    if (tidied.changed) {
        line.text = m_tidied;
        line.asRead = m_haveAsRead ? std::string_view(m_tidiedAsRead) : line.text;
        line.unquoted = tidied.unquoted;
        line.bracketed = tidied.bracketed;
    }
    line.header = HeaderKindOf(line.text);
    line.locus = line.header == HeaderKind::None && Contains(line.text, "<");
    if (line.header != HeaderKind::None) {
        // Spreadsheet exports pad header values with blanks: they are not part of the value.
        while (!line.text.empty() && IsBlank(line.text.back())) {
            line.text.remove_suffix(1);
            line.asRead.remove_suffix(1);
        }
    }
    return true;
}

std::size_t MasterFileLines::WholeLocus(const MasterLine& line, std::string_view& locus, std::string_view& asRead) {
    locus = line.text;
    asRead = line.asRead;
    if (!HasNoGenotypes(locus))
        return 0;
    // Exports wrap long loci: the genotypes follow on lines of their own. Their cells are read as those of any
    // line (quotes taken off), and the locus they make is held to the length of the longest line.
    const bool keep = line.keptAsRead && m_keepAsRead;
    const std::size_t longest = m_input.LongestLine();
    std::size_t unquotedLine = 0;
    m_joined.assign(locus);
    if (keep)
        m_joinedAsRead.assign(asRead);
    std::string_view L;
    while (Read(L)) {
        std::string_view more = TrimBlanks(WithoutInlineComment(L));
        if (!CanContinueLocus(more)) {
            m_pending = true;
            m_pendingLine = L;
            break;
        }
        std::string_view moreAsRead = keep ? AsRead(L, more) : more;
        // Genotypes only: their quotes go, nothing else of a locus line's tidying applies.
        if (Contains(more, "\"") &&
            UnquoteCells(more, keep ? moreAsRead : std::string_view(), m_moreTidied, m_moreTidiedAsRead)) {
            more = m_moreTidied;
            moreAsRead = keep ? std::string_view(m_moreTidiedAsRead) : more;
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
    asRead = keep ? std::string_view(m_joinedAsRead) : locus;
    return unquotedLine;
}

} // namespace quillmar
