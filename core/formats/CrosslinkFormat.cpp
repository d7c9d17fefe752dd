// SPDX-License-Identifier: GPL-2.0-or-later
// The Crosslink format: its lines and warnings.
#include "core/formats/CrosslinkFormat.h"

namespace quillmar {

std::unique_ptr<FileFormat> MakeCrosslinkFormat() {
    return std::make_unique<CrosslinkFormat>();
}

void CrosslinkFormat::ResetCounts() {
    m_multiAllelic = {};
    m_longLines = {};
}

LineShapes CrosslinkFormat::ShapesOf(const SegTypeRow& row) const {
    LineShapes shapes{};
    // Crosslink tells "hk" from "kh" and reads no dominant score. A two-allele type's integrated line is that of
    // the parent it segregates in (both for <hkxhk>), in its two-allele type.
    if (row.twoAllele != SegType::Unknown)
        shapes[0] = TestcrossLine(row, row.female, true, false);
    if (row.female)
        shapes[1] = TestcrossLine(row, true, true, false);
    if (row.male)
        shapes[2] = TestcrossLine(row, false, true, false);
    return shapes;
}

void CrosslinkFormat::ShapesTaken(const SegTypeRow& row, std::string_view name) {
    if (row.twoAllele != SegType::Unknown)
        return;
    m_multiAllelic.Add(name);
    LeftOut(0, "of multi-allelic types");
}

void CrosslinkFormat::Written(std::string_view name, std::size_t /*genotypes*/, std::size_t longestLine) {
    if (longestLine > kLongestLine)
        m_longLines.Add(name);
}

std::vector<std::string> CrosslinkFormat::PopulationWarnings(std::string_view shownBaseName, bool /*written*/) const {
    std::vector<std::string> out;
    m_unknownType.Warn(out, shownBaseName, "loci of unknown type left out");
    m_multiAllelic.Warn(out, shownBaseName, "multi-allelic loci left out of the integrated file");
    m_invalidCodes.Warn(out, shownBaseName, std::string(kInvalidCodesWarning) + " written as --");
    m_dominant.Warn(out, shownBaseName, "dominant scores written as --");
    m_otherCount.Warn(out, shownBaseName,
                      "loci whose genotype count is not the first locus's " + std::to_string(FirstCount()));
    m_longLines.Warn(out, shownBaseName,
                     "loci whose lines are longer than the " + std::to_string(kLongestLine) + " bytes Crosslink reads");
    return out;
}

} // namespace quillmar
