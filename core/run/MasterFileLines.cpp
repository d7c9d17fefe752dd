// SPDX-License-Identifier: GPL-2.0-or-later
// The line grammar of a master file. Every line of a large file passes here once: the tests are plain
// searches, and a line is copied only when its locus is wrapped or it is kept as read.
#include "core/run/MasterFileLines.h"

#include "core/base/Text.h"
#include "core/reading/LineReader.h"
#include "core/reading/LocusFileRules.h"

namespace quillmar {

bool MasterFileLines::Read(std::string_view& line) {
    m_haveAsRead = m_keepAsRead;
    return ReadSignificantLine(m_input, line, m_haveAsRead ? &m_asRead : nullptr);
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
    // Every test looks at the line without its inline comment, and that is the line used and copied; only the
    // lines of a names section are copied as read.
    line.text = WithoutInlineComment(L);
    line.name = line.nind = line.popt = line.locus = line.nloc = false;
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
    line.asRead = AsRead(L, line.text);
    line.keptAsRead = m_haveAsRead;
    line.lineNumber = m_input.LineNumber();
    line.name = Contains(line.text, "NAME");
    line.nind = Contains(line.text, "NIND");
    line.popt = Contains(line.text, "POPT");
    line.locus = Contains(line.text, "<");
    line.nloc = !line.name && !line.nind && !line.popt && !line.locus && Contains(line.text, "NLOC");
    return true;
}

void MasterFileLines::WholeLocus(const MasterLine& line, std::string_view& locus, std::string_view& asRead) {
    locus = line.text;
    asRead = line.asRead;
    if (!HasNoGenotypes(locus))
        return;
    // Exports wrap long loci: the genotypes follow on lines of their own.
    const bool keep = line.keptAsRead;
    m_joined.assign(locus);
    if (keep)
        m_joinedAsRead.assign(asRead);
    std::string_view L;
    while (Read(L)) {
        const std::string_view more = TrimBlanks(WithoutInlineComment(L));
        if (!CanContinueLocus(more)) {
            m_pending = true;
            m_pendingLine = L;
            break;
        }
        if (more.empty())
            continue;
        while (!m_joined.empty() && IsBlank(m_joined.back()))
            m_joined.pop_back();
        m_joined.push_back(' ');
        m_joined.append(more);
        if (keep) {
            m_joinedAsRead.resize(m_joined.size() - more.size());
            m_joinedAsRead.back() = ' ';
            m_joinedAsRead.append(AsRead(L, more));
        }
    }
    locus = m_joined;
    asRead = keep ? std::string_view(m_joinedAsRead) : locus;
}

} // namespace quillmar
