// SPDX-License-Identifier: GPL-2.0-or-later
// The formats that mapping programs read as they stand: each genotype read for its meaning once for all three
// lines (LinesOf is the hot path), and written in the codes of each line.
#include "core/formats/TestcrossFormat.h"

#include "core/base/Text.h"
#include "core/formats/GenotypeMeaning.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillmar {

namespace {

// Why a line is left out where the master gives the phase it needs no token.
constexpr std::string_view kWithoutPhase = "without a phase token";

// The code of a meaning in the letters of `shape`: each parent the line carries gives its allele, the other the
// first of its pair.
std::array<char, 2> CodeOf(Meaning m, const LineShape& shape) {
    const SegTypeRow& letters = *shape.letters;
    if (m == kInvalid)
        return {'-', '-'};
    if (m == kDominantFirst || m == kDominantSecond) {
        if (!shape.dominant)
            return {'-', '-'};
        return {LowerChar(letters.femaleAlleles[m == kDominantFirst ? 0 : 1]), '-'};
    }
    const unsigned char f = FemaleOf(m);
    const unsigned char g = MaleOf(m);
    if ((shape.female && f == kUnknownAllele) || (shape.male && g == kUnknownAllele))
        return {'-', '-'};
    char a = LowerChar(letters.femaleAlleles[shape.female ? f : 0]);
    char b = LowerChar(letters.maleAlleles[shape.male ? g : 0]);
    if (!shape.femaleFirst && b < a)
        std::swap(a, b);
    return {a, b};
}

// Appends a blank and the code of each genotype: the codes of a line are worked out once per meaning and
// written as three bytes each into room made ahead.
void PutCodes(std::string& s, const std::vector<Meaning>& genotypes, const LineShape& shape) {
    char slots[kMeanings][4];
    for (std::size_t m = 0; m < kMeanings; ++m) {
        const std::array<char, 2> code = CodeOf(static_cast<Meaning>(m), shape);
        slots[m][0] = ' ';
        slots[m][1] = code[0];
        slots[m][2] = code[1];
        slots[m][3] = ' ';
    }
    const std::size_t base = s.size();
    s.resize(base + 3 * genotypes.size() + 1);
    char* p = s.data() + base;
    for (const Meaning m : genotypes) {
        std::memcpy(p, slots[m], 4);
        p += 3;
    }
    s.resize(base + 3 * genotypes.size());
}

} // namespace

LineShape TestcrossFormat::TestcrossLine(const SegTypeRow& row, bool female, bool femaleFirst, bool dominant) {
    // Both parents segregating in two alleles keep both alleles: <hkxhk>.
    if (row.twoAllele == SegType::HKxHK)
        return {true, TypeName(SegType::HKxHK), &RowOf(SegType::HKxHK), true, true, femaleFirst, dominant};
    const SegType type = female ? SegType::LMxLL : SegType::NNxNP;
    return {true, TypeName(type), &RowOf(type), female, !female, false, dominant};
}

void TestcrossFormat::BeginPopulation(bool integratedOnly, bool /*newCodes*/) {
    m_integratedOnly = integratedOnly;
    m_unknownType = {};
    m_noPhase = {};
    m_invalidCodes = {};
    m_dominant = {};
    m_otherCount = {};
    m_wroteLocus = false;
    m_nind = -1;
    for (std::size_t i = 0; i < 3; ++i) {
        m_wanted[i] = m_got[i] = 0;
    }
    m_leftOut.Clear();
    ResetCounts();
}

void TestcrossFormat::LeftOut(std::size_t file, std::string_view why) {
    if (!m_wants[file])
        return;
    m_leftOut.Add(file, why);
}

const FileLines& TestcrossFormat::LinesOf(std::string_view upper, std::string_view asRead) {
    m_lines.hasIntegrated = m_lines.hasFemale = m_lines.hasMale = false;
    const std::string_view t = SegregationTypeOf(upper);
    const SegTypeRow& row = RowOf(Classify(t));
    std::string_view data = upper;
    const std::string_view upperName = CutToken(data);
    const std::string_view name =
        asRead.substr(static_cast<std::size_t>(upperName.data() - upper.data()), upperName.size());
    CutToken(data);
    // The files the locus belongs in.
    m_wants[0] = true;
    m_wants[1] = !m_integratedOnly && row.female;
    m_wants[2] = !m_integratedOnly && row.male;
    for (std::size_t i = 0; i < 3; ++i)
        m_wanted[i] += m_wants[i] ? 1 : 0;
    if (row.type == SegType::Unknown) {
        m_unknownType.Add(name);
        LeftOut(0, "of types it does not know");
        return m_lines;
    }
    if (!ReadsName(name))
        return m_lines;

    // The genotypes, read once for all three lines; the first phase token; classification tokens are left out
    // (neither program reads them, and R/qtl wants the same number of fields on every line).
    const PairMeanings& pairs = PairMeaningsOf(row.type);
    m_genotypes.clear();
    char phase[2] = {0, 0}; // the female's and the male's: '0' or '1', 0 when the master does not give it
    bool phaseSeen = false;
    std::size_t invalid = 0, dominant = 0;
    std::string_view firstInvalid, firstDominant;
    const auto asReadOf = [&](std::string_view g) {
        return asRead.substr(static_cast<std::size_t>(g.data() - upper.data()), g.size());
    };
    const char* c = data.data();
    const char* const e = c + data.size();
    while (c != e) {
        const std::string_view g = NextToken(c, e);
        if (g.empty() || IsClassificationToken(g))
            continue;
        if (IsPhaseToken(g)) {
            for (std::size_t i = 0; i < 2 && !phaseSeen; ++i) // "{xy}": x the female's, y the male's
                if (g.size() > i + 1 && (g[i + 1] == '0' || g[i + 1] == '1'))
                    phase[i] = g[i + 1];
            phaseSeen = true; // only the first phase token counts
            continue;
        }
        const Meaning m = IsUpperPair(g) ? pairs[PairIndex(g)] : MeaningOf(row, g);
        if (m == kInvalid && invalid++ == 0)
            firstInvalid = asReadOf(g);
        if ((m == kDominantFirst || m == kDominantSecond) && dominant++ == 0)
            firstDominant = asReadOf(g);
        m_genotypes.push_back(m);
    }

    LineShapes shapes = ShapesOf(row, name);
    if (m_integratedOnly)
        shapes[1].present = shapes[2].present = false;
    bool* present[3] = {&m_lines.hasIntegrated, &m_lines.hasFemale, &m_lines.hasMale};
    std::string_view* lines[3] = {&m_lines.integrated, &m_lines.female, &m_lines.male};
    bool leftOutForPhase = false;
    bool written = false;
    bool dominantAsMissing = false;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const LineShape& shape = shapes[i];
        if (!shape.present)
            continue;
        if (NeedsPhase() && !m_writePhaseTokens && ((shape.female && phase[0] == 0) || (shape.male && phase[1] == 0))) {
            leftOutForPhase = true;
            LeftOut(i, kWithoutPhase);
            continue;
        }
        std::string& s = m_made[i];
        s.clear();
        s.reserve(name.size() + 14 + 3 * m_genotypes.size());
        s.append(name);
        s.push_back(' ');
        s.append(shape.type);
        s.append(" {");
        s.push_back(shape.female ? (phase[0] != 0 ? phase[0] : '0') : '-');
        s.push_back(shape.male ? (phase[1] != 0 ? phase[1] : '0') : '-');
        s.push_back('}');
        PutCodes(s, m_genotypes, shape);
        *lines[i] = s;
        *present[i] = true;
        written = true;
        dominantAsMissing = dominantAsMissing || !shape.dominant;
        ++m_got[i];
        longest = std::max(longest, s.size());
    }
    if (leftOutForPhase)
        m_noPhase.Add(name);
    if (!written)
        return m_lines;
    if (!m_wroteLocus) {
        m_wroteLocus = true;
        m_firstCount = m_genotypes.size();
    } else if (m_genotypes.size() != m_firstCount) {
        m_otherCount.Add(name);
    }
    m_invalidCodes.Add(name, invalid, firstInvalid);
    if (dominantAsMissing)
        m_dominant.Add(name, dominant, firstDominant);
    Written(name, m_genotypes.size(), longest);
    return m_lines;
}

std::string TestcrossFormat::WhyEmpty(std::size_t file) const {
    if (file >= 3 || m_wanted[file] == 0 || m_got[file] > 0)
        return {};
    return m_leftOut.WhyNone(ProgramName(), file, m_wanted[file]);
}

bool TestcrossFormat::LeavesOutForPhase(std::size_t file) const {
    if (file >= 3)
        return false;
    return m_leftOut.Count(file, kWithoutPhase) > 0;
}

} // namespace quillmar
