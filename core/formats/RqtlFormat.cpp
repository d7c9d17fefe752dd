// SPDX-License-Identifier: GPL-2.0-or-later
// The R/qtl format: its header lines, the names and phases it reads, its lines and warnings.
#include "core/formats/RqtlFormat.h"

#include "core/base/Text.h"

namespace quillmar {

std::unique_ptr<FileFormat> MakeRqtlFormat() {
    return std::make_unique<RqtlFormat>();
}

// `upper` and `asRead` must match position for position, since the offset found in `upper` also
// cuts `asRead`. "NAME = Cross1" gives "name = Cross1".
std::string RqtlFormat::HeaderLine(std::string_view keyword, std::string_view upper, std::string_view asRead) {
    // The value: what follows the first "=", or the keyword when the line has no "=".
    std::size_t from = upper.find('=');
    // Without "=", "POPT CP" is cut after the keyword and gives "popt = CP". If the keyword is
    // missing too, the offset is the line's end, so the value is empty.
    if (from == std::string_view::npos) {
        from = upper.find(keyword);
        from = from == std::string_view::npos ? upper.size() : from + keyword.size();
    } else {
        ++from;
    }
    std::string line = LowerCase(keyword) + " = ";
    line.append(TrimBlanks(keyword == "POPT" ? upper.substr(from) : asRead.substr(from)));
    return line;
}

std::string RqtlFormat::CountLine(long long loci) {
    return "nloc = " + std::to_string(loci);
}

std::string_view RqtlFormat::HeaderLineOf(std::string_view keyword, std::string_view upper, std::string_view asRead) {
    // The returned view points into this member, so it holds only until the next call.
    m_header = HeaderLine(keyword, upper, asRead);
    return m_header;
}

void RqtlFormat::ResetCounts() {
    m_unreadableName = {};
    m_notNind = {};
}

bool RqtlFormat::ReadsName(std::string_view name) const {
    for (const std::string_view keyword : {"name", "nind", "nloc", "popt", ";"})
        if (Contains(name, keyword))
            return false;
    return true;
}

void RqtlFormat::NameNotRead(std::string_view name) {
    m_unreadableName.Add(name);
    // LeftOut passes over the files the locus does not belong in, as Want has set them just
    // before.
    for (std::size_t i = 0; i < 3; ++i)
        LeftOut(i, "with names it takes for header lines");
}

LineShapes RqtlFormat::ShapesOf(const SegTypeRow& row) const {
    LineShapes shapes{};
    // The integrated line takes its letters from `row` itself, where the parents' lines take those
    // of a testcross type.
    shapes[0] = {true, row.name, &row, row.female, row.male, false, true};
    if (row.female)
        shapes[1] = TestcrossLine(row, true, false, true);
    if (row.male)
        shapes[2] = TestcrossLine(row, false, false, true);
    return shapes;
}

void RqtlFormat::Written(std::string_view name, std::size_t genotypes, std::size_t /*longestLine*/) {
    // Nind() is -1 until SetNind gives a value, and then nothing is compared. With NIND 94, a
    // locus of 93 genotypes is counted.
    if (Nind() >= 0 && static_cast<long long>(genotypes) != Nind())
        m_notNind.Add(name);
}

std::vector<std::string> RqtlFormat::PopulationWarnings(std::string_view shownBaseName, bool /*written*/) const {
    // Counts of zero add no line. m_dominant needs none here: ShapesOf keeps dominant scores in
    // every line, so CommitLocus never adds to it.
    std::vector<std::string> out;
    m_unknownType.Warn(out, shownBaseName, "loci of unknown type left out");
    m_noPhase.Warn(out, shownBaseName, "loci without a phase token for their type left out");
    m_unreadableName.Warn(out, shownBaseName, "loci whose names R/qtl cannot read left out");
    m_invalidCodes.Warn(out, shownBaseName, std::string(kInvalidCodesWarning) + " written as --");
    m_otherCount.Warn(out, shownBaseName,
                      "loci whose genotype count is not the first locus's " + std::to_string(FirstCount()));
    m_notNind.Warn(out, shownBaseName,
                   "loci whose genotype count is not the NIND value " + std::to_string(Nind()) +
                       ", which makes the whole file unreadable for R/qtl");
    return out;
}

} // namespace quillmar
