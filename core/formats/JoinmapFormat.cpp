// SPDX-License-Identifier: GPL-2.0-or-later
// The default output format. LinesOf is the run's hot path: one call per locus line.
#include "core/formats/JoinmapFormat.h"

#include "core/base/Text.h"
#include "core/reading/LocusFileRules.h"
#include "core/types/SegregationTypes.h"

namespace quillmar {

std::unique_ptr<FileFormat> MakeJoinmapFormat() {
    return std::make_unique<JoinmapFormat>();
}

std::string JoinmapFormat::CountLineOf(long long loci, bool atEnd) const {
    return (atEnd ? "nloc=" : "NLOC=") + std::to_string(loci);
}

void JoinmapFormat::BeginPopulation(bool integratedOnly, bool newCodes) {
    m_integratedOnly = integratedOnly;
    m_newCodes = newCodes;
    m_unknownLoci = 0;
    m_recodedAsMissing = {};
    m_invalidKept = {};
}

namespace {

// Whether a locus line carries a phase token among its genotypes.
bool HasPhaseToken(std::string_view line) {
    if (line.find('{') == std::string_view::npos)
        return false;
    CutToken(line);
    CutToken(line);
    while (!line.empty())
        if (IsPhaseToken(CutToken(line)))
            return true;
    return false;
}

} // namespace

const FileLines& JoinmapFormat::LinesOf(std::string_view upper, std::string_view /*asRead*/) {
    if (m_writePhaseTokens && !HasPhaseToken(upper) && !HasNoGenotypes(upper)) {
        const std::string_view token = NeutralPhaseToken(RowOf(Classify(SegregationTypeOf(upper))));
        if (!token.empty()) {
            // After the type token, before the genotypes.
            std::string_view rest = upper;
            CutToken(rest);
            CutToken(rest);
            const std::size_t at = static_cast<std::size_t>(rest.data() - upper.data());
            m_withPhase.assign(upper.substr(0, at));
            while (!m_withPhase.empty() && IsBlank(m_withPhase.back()))
                m_withPhase.pop_back();
            m_withPhase.append(" ").append(token);
            if (!rest.empty())
                m_withPhase.append(" ").append(rest);
            upper = m_withPhase;
        }
    }
    if (m_integratedOnly) {
        m_lines.integrated = upper;
        m_lines.hasIntegrated = true;
        m_lines.hasFemale = m_lines.hasMale = false;
        return m_lines;
    }
    DivideLocusLine(upper, m_split, m_newCodes);
    m_lines.integrated = m_split.integrated;
    m_lines.hasIntegrated = true;
    m_lines.hasFemale = m_split.female.has_value();
    if (m_lines.hasFemale)
        m_lines.female = *m_split.female;
    m_lines.hasMale = m_split.male.has_value();
    if (m_lines.hasMale)
        m_lines.male = *m_split.male;
    if (m_split.unknownType)
        ++m_unknownLoci;
    if (m_split.recodedAsMissing + m_split.invalidKept > 0) {
        std::string_view rest = upper;
        const std::string_view name = CutToken(rest);
        m_recodedAsMissing.Add(name, m_split.recodedAsMissing, m_split.firstRecodedAsMissing);
        m_invalidKept.Add(name, m_split.invalidKept, m_split.firstInvalidKept);
    }
    return m_lines;
}

LocusFiles JoinmapFormat::FilesOf(std::string_view upper, std::string_view /*asRead*/) {
    const ParentLines parents = ParentLinesOf(upper, m_newCodes);
    return {true, parents.female, parents.male};
}

std::vector<std::string> JoinmapFormat::PopulationWarnings(std::string_view shownBaseName, bool written) const {
    if (!written || m_integratedOnly)
        return {};
    std::vector<std::string> out;
    if (m_unknownLoci > 0)
        out.push_back(std::string(shownBaseName) + ": " + std::to_string(m_unknownLoci) + " loci of unknown type");
    m_recodedAsMissing.Warn(out, shownBaseName,
                            std::string(kInvalidCodesWarning) + " written as -- in the female and male files");
    m_invalidKept.Warn(out, shownBaseName, kInvalidCodesWarning);
    return out;
}

} // namespace quillmar
