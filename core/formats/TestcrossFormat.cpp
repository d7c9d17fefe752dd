// SPDX-License-Identifier: GPL-2.0-or-later
// The formats that mapping programs read as they stand: each genotype read for its meaning once for all three
// lines (LinesOf is the hot path), and written in the codes of each line.
#include "core/formats/TestcrossFormat.h"

#include "core/base/Text.h"
#include "core/formats/GenotypeMeaning.h"
#include "core/formats/LocusGenotypes.h"

#include <algorithm>
#include <cstring>
#include <functional>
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

// The genotypes a line is written in at a time, where pieces go: the line is handed on between them once it
// has grown past a piece.
constexpr std::size_t kGenotypesAtATime = 1 << 16;

// Appends a blank and the code of each genotype to `s`, the line of `file`: the codes of a line are worked out
// once per meaning and written as three bytes each into room made ahead. Where pieces go, a line that has grown
// past a piece is handed on there, and goes on empty.
void PutCodes(std::string& s, const LocusGenotypes& genotypes, const LineShape& shape, std::size_t file,
              LinePieces* pieces) {
    char slots[kMeanings][4];
    for (std::size_t m = 0; m < kMeanings; ++m) {
        const std::array<char, 2> code = CodeOf(static_cast<Meaning>(m), shape);
        slots[m][0] = ' ';
        slots[m][1] = code[0];
        slots[m][2] = code[1];
        slots[m][3] = ' ';
    }
    const std::size_t atATime = pieces != nullptr ? kGenotypesAtATime : genotypes.Count();
    for (const Meaning* g = genotypes.begin(); g != genotypes.end();) {
        const std::size_t n = std::min(atATime, static_cast<std::size_t>(genotypes.end() - g));
        if (pieces != nullptr && s.size() + 3 * n > kLinePiece) {
            pieces->Piece(file, s);
            s.clear();
        }
        const std::size_t base = s.size();
        s.resize(base + 3 * n + 1);
        char* p = s.data() + base;
        for (const Meaning* const until = g + n; g != until; ++g) {
            std::memcpy(p, slots[*g], 4);
            p += 3;
        }
        s.resize(base + 3 * n);
    }
}

// The first phase token of a genotype part, found without reading its genotypes: the first token that starts
// with "{".
std::string_view FirstPhaseToken(std::string_view data) {
    for (std::size_t at = data.find('{'); at != std::string_view::npos; at = data.find('{', at + 1)) {
        if (at > 0 && !IsBlank(data[at - 1]))
            continue;
        std::size_t end = at;
        while (end < data.size() && !IsBlank(data[end]))
            ++end;
        return data.substr(at, end - at);
    }
    return {};
}

// A locus made by a pseudo-testcross format: its name, its genotypes read, and its lines.
struct TestcrossLocus final : LocusMade {
    const SegTypeRow* row = nullptr;
    std::string name; // as read
    bool readsName = false;
    LocusGenotypes genotypes;
    LineShapes shapes{};
    bool noPhase[3] = {}; // the line is left out for want of a phase the master does not give
    std::size_t longest = 0;
    std::string made[3];
    FileLines lines;
};

} // namespace

LineShape TestcrossFormat::TestcrossLine(const SegTypeRow& row, bool female, bool femaleFirst, bool dominant) {
    // Both parents segregating in two alleles keep both alleles: <hkxhk>.
    if (row.twoAllele == SegType::HKxHK)
        return {true, TypeName(SegType::HKxHK), &RowOf(SegType::HKxHK), true, true, femaleFirst, dominant};
    const SegType type = female ? SegType::LMxLL : SegType::NNxNP;
    return {true, TypeName(type), &RowOf(type), female, !female, false, dominant};
}

void TestcrossFormat::BeginFormatPopulation(bool integratedOnly, bool /*newCodes*/) {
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

std::unique_ptr<LocusMade> TestcrossFormat::NewLocusMade() const {
    return std::make_unique<TestcrossLocus>();
}

LineShapes TestcrossFormat::ShapesOf(const SegTypeRow& row, std::string_view firstPhase, char (&phase)[2],
                                     bool (&noPhase)[3]) const {
    // "{xy}": x the female's phase, y the male's; only the first phase token counts. 0: the master gives none.
    phase[0] = phase[1] = 0;
    for (std::size_t i = 0; i < 2; ++i)
        if (firstPhase.size() > i + 1 && (firstPhase[i + 1] == '0' || firstPhase[i + 1] == '1'))
            phase[i] = firstPhase[i + 1];
    LineShapes shapes = ShapesOf(row);
    if (m_integratedOnly)
        shapes[1].present = shapes[2].present = false;
    for (std::size_t i = 0; i < 3; ++i) {
        const LineShape& shape = shapes[i];
        noPhase[i] = shape.present && NeedsPhase() && !m_writePhaseTokens &&
                     ((shape.female && phase[0] == 0) || (shape.male && phase[1] == 0));
    }
    return shapes;
}

void TestcrossFormat::PrepareLocus(std::string_view upper, const LetterCase& asRead, std::size_t /*number*/,
                                   LocusMade& made, LinePieces* pieces) const {
    auto& m = static_cast<TestcrossLocus&>(made);
    m.lines = {};
    const std::string_view t = SegregationTypeOf(upper);
    const SegTypeRow& row = RowOf(Classify(t));
    m.row = &row;
    std::string_view data = upper;
    const std::string_view upperName = CutToken(data);
    m.name.clear();
    asRead.AppendAsRead(m.name, upperName);
    CutToken(data);
    m.readsName = row.type != SegType::Unknown && ReadsName(m.name);
    if (!m.readsName)
        return;

    // The genotypes, read once for all three lines; the first phase token; classification tokens are left out
    // (neither program reads them, and R/qtl wants the same number of fields on every line).
    m.genotypes.Read(row, data);
    char phase[2];
    m.shapes = ShapesOf(row, m.genotypes.FirstPhase(), phase, m.noPhase);
    bool* present[3] = {&m.lines.hasIntegrated, &m.lines.hasFemale, &m.lines.hasMale};
    std::string_view* lines[3] = {&m.lines.integrated, &m.lines.female, &m.lines.male};
    m.longest = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const LineShape& shape = m.shapes[i];
        if (!shape.present || m.noPhase[i])
            continue;
        std::string& s = m.made[i];
        s.clear();
        s.reserve(m.name.size() + 14 +
                  3 * std::min(m.genotypes.Count(), pieces != nullptr ? kGenotypesAtATime : SIZE_MAX));
        s.append(m.name);
        s.push_back(' ');
        s.append(shape.type);
        s.append(" {");
        s.push_back(shape.female ? (phase[0] != 0 ? phase[0] : '0') : '-');
        s.push_back(shape.male ? (phase[1] != 0 ? phase[1] : '0') : '-');
        s.push_back('}');
        const std::size_t start = s.size();
        PutCodes(s, m.genotypes, shape, i, pieces);
        *lines[i] = s;
        *present[i] = true;
        m.longest = std::max(m.longest, start + 3 * m.genotypes.Count());
    }
}

void TestcrossFormat::Want(const SegTypeRow& row) {
    m_wants[0] = true;
    m_wants[1] = !m_integratedOnly && row.female;
    m_wants[2] = !m_integratedOnly && row.male;
    for (std::size_t i = 0; i < 3; ++i)
        m_wanted[i] += m_wants[i] ? 1 : 0;
}

const FileLines& TestcrossFormat::CommitLocus(std::string_view /*upper*/, const LetterCase& asRead, LocusMade& made) {
    auto& m = static_cast<TestcrossLocus&>(made);
    const SegTypeRow& row = *m.row;
    const std::string_view name = m.name;
    // The files the locus belongs in.
    Want(row);
    if (row.type == SegType::Unknown) {
        m_unknownType.Add(name);
        LeftOut(0, "of types it does not know");
        return m.lines;
    }
    if (!m.readsName) {
        NameNotRead(name);
        return m.lines;
    }
    ShapesTaken(row, name);
    bool leftOutForPhase = false;
    bool written = false;
    bool dominantAsMissing = false;
    for (std::size_t i = 0; i < 3; ++i) {
        const LineShape& shape = m.shapes[i];
        if (!shape.present)
            continue;
        if (m.noPhase[i]) {
            leftOutForPhase = true;
            LeftOut(i, kWithoutPhase);
            continue;
        }
        written = true;
        dominantAsMissing = dominantAsMissing || !shape.dominant;
        ++m_got[i];
    }
    if (leftOutForPhase)
        m_noPhase.Add(name);
    if (!written)
        return m.lines;
    const LocusGenotypes& g = m.genotypes;
    if (!m_wroteLocus) {
        m_wroteLocus = true;
        m_firstCount = g.Count();
    } else if (g.Count() != m_firstCount) {
        m_otherCount.Add(name);
    }
    m_invalidCodes.Add(name, g.CountOf(kInvalid), asRead.AsRead(g.FirstOf(kInvalid)));
    if (dominantAsMissing) {
        // The first dominant score of either kind.
        std::string_view first = g.FirstOf(kDominantFirst);
        const std::string_view second = g.FirstOf(kDominantSecond);
        if (first.empty() || (!second.empty() && std::less<>()(second.data(), first.data())))
            first = second;
        m_dominant.Add(name, g.CountOf(kDominantFirst) + g.CountOf(kDominantSecond), asRead.AsRead(first));
    }
    Written(name, g.Count(), m.longest);
    return m.lines;
}

LocusFiles TestcrossFormat::FilesOfLocus(std::string_view upper, const LetterCase& asRead) {
    const SegTypeRow& row = RowOf(Classify(SegregationTypeOf(upper)));
    std::string_view data = upper;
    const std::string name = asRead.AsRead(CutToken(data));
    CutToken(data);
    Want(row);
    if (row.type == SegType::Unknown) {
        LeftOut(0, "of types it does not know");
        return {};
    }
    if (!ReadsName(name)) {
        NameNotRead(name);
        return {};
    }
    ShapesTaken(row, name);
    char phase[2];
    bool noPhase[3];
    const LineShapes shapes = ShapesOf(row, FirstPhaseToken(data), phase, noPhase);
    bool has[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!shapes[i].present)
            continue;
        if (noPhase[i]) {
            LeftOut(i, kWithoutPhase);
            continue;
        }
        has[i] = true;
        ++m_got[i];
    }
    return {has[0], has[1], has[2]};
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
