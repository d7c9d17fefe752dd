// SPDX-License-Identifier: GPL-2.0-or-later
// The default output format. LinesOf is the run's hot path: one call per locus line.
#include "core/formats/JoinmapFormat.h"

#include "core/base/Text.h"
#include "core/reading/LocusFileRules.h"
#include "core/types/SegregationTypes.h"

namespace quillmar {

// Turns each upper-cased locus line into the lines of the integrated, female and male files.
// BeginFormatPopulation sets the modes and clears the counts before a population's loci.
// PrepareLocus changes no member of the format and leaves its results in the LocusMade it is
// given; CommitLocus must then get that same object, to add the locus's findings to the counts.
// PopulationWarnings puts those counts into words once the loci are committed.
std::unique_ptr<FileFormat> MakeJoinmapFormat() {
    return std::make_unique<JoinmapFormat>();
}

std::string JoinmapFormat::CountLineOf(long long loci, bool atEnd) const {
    return (atEnd ? "nloc=" : "NLOC=") + std::to_string(loci);
}

// The choice of writing phase tokens is not reset here: it holds from one population to the next
// until WritePhaseTokens changes it.
void JoinmapFormat::BeginFormatPopulation(bool integratedOnly, bool newCodes) {
    m_integratedOnly = integratedOnly;
    m_newCodes = newCodes;
    m_unknownLoci = 0;
    m_recodedAsMissing = {};
    m_invalidKept = {};
}

namespace {

// Whether a locus line carries a phase token among its genotypes.
bool HasPhaseToken(std::string_view line) {
    // A line without a brace is answered here, with no need to cut it into tokens.
    if (line.find('{') == std::string_view::npos)
        return false;
    // The name and the type are passed over, so a locus name that looks like a phase token does
    // not count as one.
    CutToken(line);
    CutToken(line);
    while (!line.empty())
        if (IsPhaseToken(CutToken(line)))
            return true;
    return false;
}

} // namespace

namespace {

// A locus made by the joinmap format: its split, or the line with a phase token added.
struct JoinmapLocus final : LocusMade {
    LocusSplit split;
    std::string withPhase;
    FileLines lines;
};

} // namespace

std::unique_ptr<LocusMade> JoinmapFormat::NewLocusMade() const {
    return std::make_unique<JoinmapLocus>();
}

void JoinmapFormat::PrepareLocus(std::string_view upper, const LetterCase& /*asRead*/, std::size_t /*number*/,
                                 LocusMade& made, LinePieces* pieces) const {
    auto& m = static_cast<JoinmapLocus&>(made);
    std::string_view token;
    // The token stays empty when tokens are not asked for, the line has one already, or it has no
    // genotypes; an empty token means that nothing is added below.
    if (m_writePhaseTokens && !HasPhaseToken(upper) && !HasNoGenotypes(upper))
        token = NeutralPhaseToken(RowOf(Classify(SegregationTypeOf(upper))));
    FileLines& lines = m.lines;
    if (m_integratedOnly) {
        lines.integrated = upper;
        if (!token.empty()) {
            // After the type token, before the genotypes.
            std::string_view rest = upper;
            CutToken(rest);
            CutToken(rest);
            // CutToken leaves rest a view into upper, so the distance between their starts is the
            // length of the part holding the name and the type.
            const std::size_t at = static_cast<std::size_t>(rest.data() - upper.data());
            m.withPhase.assign(upper.substr(0, at));
            // Blanks at the end of that part are dropped, so that exactly one stands before the
            // token.
            while (!m.withPhase.empty() && IsBlank(m.withPhase.back()))
                m.withPhase.pop_back();
            m.withPhase.append(" ").append(token);
            if (!rest.empty())
                m.withPhase.append(" ");
            AppendToLine(m.withPhase, rest, 0, pieces);
            lines.integrated = m.withPhase;
        }
        // The flags are set on both paths, so a LocusMade used for several loci carries none over
        // from an earlier one.
        lines.hasIntegrated = true;
        lines.hasFemale = lines.hasMale = false;
        return;
    }
    LocusSplit& split = m.split;
    DivideLocusLine(upper, split, m_newCodes, pieces, token);
    lines.integrated = split.integrated;
    lines.hasIntegrated = true;
    // A parent's line is assigned only where the split has one, so the flag must be looked at
    // before the line.
    lines.hasFemale = split.female.has_value();
    if (lines.hasFemale)
        lines.female = *split.female;
    lines.hasMale = split.male.has_value();
    if (lines.hasMale)
        lines.male = *split.male;
}

const FileLines& JoinmapFormat::CommitLocus(std::string_view upper, const LetterCase& /*asRead*/, LocusMade& made) {
    auto& m = static_cast<JoinmapLocus&>(made);
    // PrepareLocus returned before dividing the line in this mode, so the split holds nothing
    // about this locus to count.
    if (m_integratedOnly)
        return m.lines;
    const LocusSplit& split = m.split;
    if (split.unknownType)
        ++m_unknownLoci;
    // The name is cut from the line only when a code was found to report.
    if (split.recodedAsMissing + split.invalidKept > 0) {
        std::string_view rest = upper;
        const std::string_view name = CutToken(rest);
        m_recodedAsMissing.Add(name, split.recodedAsMissing, split.firstRecodedAsMissing);
        m_invalidKept.Add(name, split.invalidKept, split.firstInvalidKept);
    }
    return m.lines;
}

LocusFiles JoinmapFormat::FilesOfLocus(std::string_view upper, const LetterCase& /*asRead*/) {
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
