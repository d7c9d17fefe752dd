// SPDX-License-Identifier: GPL-2.0-or-later
// The R/qtl and Crosslink formats; Locus reads each genotype once for all three lines (the hot path).
#include "core/formats/FormatWriter.h"

#include "core/base/Text.h"
#include "core/types/SegregationTypes.h"

#include <array>
#include <utility>

namespace quillmar {

namespace {

// What a genotype says: the allele each parent gave (0 or 1 in that parent's pair, 2 when unknown), stored
// as female * 3 + male; or a dominant score, or a code the type does not know.
using Meaning = unsigned char;
constexpr unsigned char kUnknownAllele = 2;
constexpr Meaning kMissing = kUnknownAllele * 3 + kUnknownAllele;
constexpr Meaning kDominantFirst = 9; // "H-": the first allele of the pair at least once
constexpr Meaning kDominantSecond = 10;
constexpr Meaning kInvalid = 11;

constexpr unsigned char FemaleOf(Meaning m) {
    return static_cast<unsigned char>(m / 3);
}
constexpr unsigned char MaleOf(Meaning m) {
    return static_cast<unsigned char>(m % 3);
}

constexpr bool Fits(char c, const char (&alleles)[2]) {
    return c == 'U' || c == alleles[0] || c == alleles[1];
}
constexpr unsigned char IndexIn(char c, const char (&alleles)[2]) {
    return c == 'U' ? kUnknownAllele : c == alleles[0] ? 0 : 1;
}

// A valid two-letter code: its first letter is the female's allele where both readings fit (as the recoding
// tables of the master's codes read it), otherwise the reading that fits.
constexpr Meaning Decode(const SegTypeRow& row, char x, char y) {
    if (Fits(x, row.femaleAlleles) && Fits(y, row.maleAlleles))
        return static_cast<Meaning>(IndexIn(x, row.femaleAlleles) * 3 + IndexIn(y, row.maleAlleles));
    if (Fits(y, row.femaleAlleles) && Fits(x, row.maleAlleles))
        return static_cast<Meaning>(IndexIn(y, row.femaleAlleles) * 3 + IndexIn(x, row.maleAlleles));
    return kInvalid;
}

// Any genotype token of the upper-cased line: a code of the type, a missing value in any of its forms ("--",
// "-", ".", "U", "UU", codes holding "U"), or a code the type does not know.
Meaning MeaningOf(const SegTypeRow& row, std::string_view g) {
    if (HasCode(row, g)) {
        if (g[1] == '-')
            return g[0] == row.femaleAlleles[0] ? kDominantFirst : kDominantSecond;
        return Decode(row, g[0], g[1]);
    }
    if (IsMissingGenotype(g))
        return kMissing;
    return kInvalid;
}

// The meaning of every two-letter code of upper-case letters, per type, looked up in the hot loop.
using PairMeanings = std::array<Meaning, 1024>;
const PairMeanings& PairMeaningsOf(SegType type) {
    static const auto tables = [] {
        std::array<PairMeanings, static_cast<std::size_t>(SegType::Unknown) + 1> t{};
        for (std::size_t ti = 0; ti < t.size(); ++ti) {
            t[ti].fill(kInvalid);
            for (char a = 'A'; a <= 'Z'; ++a)
                for (char b = 'A'; b <= 'Z'; ++b) {
                    const char code[2] = {a, b};
                    const std::string_view g(code, 2);
                    t[ti][PairIndex(g)] = MeaningOf(RowOf(static_cast<SegType>(ti)), g);
                }
        }
        return t;
    }();
    return tables[static_cast<std::size_t>(type)];
}

// The codes a line is written in.
enum class Codes {
    Female,    // <lmxll>: ll, lm
    Male,      // <nnxnp>: nn, np
    HkOrdered, // <hkxhk>: hh, hk, kh, kk, the female's allele first (Crosslink tells hk from kh)
    HkSorted,  // <hkxhk>: hh, hk, kk, h-, k-
    OwnSorted, // the master's own type and letters, lower case, in allele order: ab, not ba
};

// One file's line of a locus: left out, or its type, codes and the parents whose phase it carries.
struct LineShape {
    bool present = false;
    std::string_view type;
    Codes codes = Codes::Female;
    bool female = false; // the phase token carries the female's phase
    bool male = false;
};

// Writes a blank and a genotype's code.
void PutCode(std::string& s, Meaning m, Codes codes, const SegTypeRow& row) {
    s.push_back(' ');
    if (m == kInvalid) {
        s.append("--");
        return;
    }
    if (m == kDominantFirst || m == kDominantSecond) {
        // Only R/qtl reads dominant scores; the two-allele types of Crosslink cannot hold them.
        const int i = m == kDominantFirst ? 0 : 1;
        if (codes == Codes::OwnSorted || codes == Codes::HkSorted) {
            s.push_back(codes == Codes::OwnSorted ? LowerChar(row.femaleAlleles[i]) : i == 0 ? 'h' : 'k');
            s.push_back('-');
        } else {
            s.append("--");
        }
        return;
    }
    const unsigned char f = FemaleOf(m);
    const unsigned char g = MaleOf(m);
    if (codes == Codes::Female) {
        s.append(f == kUnknownAllele ? "--" : f == 0 ? "ll" : "lm");
        return;
    }
    if (codes == Codes::Male) {
        s.append(g == kUnknownAllele ? "--" : g == 0 ? "nn" : "np");
        return;
    }
    if (f == kUnknownAllele || g == kUnknownAllele) {
        s.append("--");
        return;
    }
    char a = codes == Codes::OwnSorted ? LowerChar(row.femaleAlleles[f]) : f == 0 ? 'h' : 'k';
    char b = codes == Codes::OwnSorted ? LowerChar(row.maleAlleles[g]) : g == 0 ? 'h' : 'k';
    if (codes != Codes::HkOrdered && b < a)
        std::swap(a, b);
    s.push_back(a);
    s.push_back(b);
}

// The three lines of a locus of `row` in `format`: integrated, female, male.
std::array<LineShape, 3> ShapesOf(OutputFormat format, const SegTypeRow& row, bool integratedOnly,
                                  std::string_view ownType) {
    const bool crosslink = format == OutputFormat::Crosslink;
    const bool twoAllele = !row.twoAlleleType.empty();
    const bool hk = twoAllele && row.female && row.male;
    const Codes hkCodes = crosslink ? Codes::HkOrdered : Codes::HkSorted;
    std::array<LineShape, 3> shapes{};
    if (!crosslink)
        shapes[0] = {true, ownType, Codes::OwnSorted, row.female, row.male};
    else if (twoAllele)
        shapes[0] = {true, row.twoAlleleType,
                     hk           ? hkCodes
                     : row.female ? Codes::Female
                                  : Codes::Male,
                     row.female, row.male};
    if (!integratedOnly && row.female)
        shapes[1] = {true, hk ? "<hkxhk>" : "<lmxll>", hk ? hkCodes : Codes::Female, true, hk};
    if (!integratedOnly && row.male)
        shapes[2] = {true, hk ? "<hkxhk>" : "<nnxnp>", hk ? hkCodes : Codes::Male, hk, true};
    return shapes;
}

// R/qtl takes every line holding "name", "nind", "nloc" or "popt" (in that case) for a header line, and cuts
// every line at its first ";".
bool IsNameRqtlReads(std::string_view name) {
    for (const std::string_view keyword : {"name", "nind", "nloc", "popt", ";"})
        if (Contains(name, keyword))
            return false;
    return true;
}

} // namespace

FormatWriter::FormatWriter(OutputFormat format) : m_format(format) {}

bool FormatWriter::HasHeader() const {
    return m_format == OutputFormat::Rqtl;
}

std::string FormatWriter::HeaderLine(std::string_view keyword, std::string_view upper, std::string_view asRead) {
    // The value: what follows the first "=", or the keyword when the line has no "=".
    std::size_t from = upper.find('=');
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

std::string FormatWriter::CountLine(long long loci) {
    return "nloc = " + std::to_string(loci);
}

void FormatWriter::StartPopulation(bool integratedOnly) {
    m_integratedOnly = integratedOnly;
    m_unknownType = {};
    m_noPhase = {};
    m_unreadableName = {};
    m_multiAllelic = {};
    m_invalidCodes = {};
    m_dominant = {};
    m_otherCount = {};
    m_wroteLocus = false;
    m_nind = -1;
    m_notNind = {};
    m_longLines = {};
    for (std::size_t i = 0; i < 3; ++i) {
        m_wanted[i] = m_got[i] = 0;
        m_whyLeftOut[i] = {};
    }
}

void FormatWriter::Locus(std::string_view upper, std::string_view asRead, FormatLines& out) {
    out.hasIntegrated = out.hasFemale = out.hasMale = false;
    const std::string_view t = SegregationTypeOf(upper);
    const SegTypeRow& row = RowOf(Classify(t));
    std::string_view data = upper;
    const std::string_view upperName = CutToken(data);
    const std::string_view name =
        asRead.substr(static_cast<std::size_t>(upperName.data() - upper.data()), upperName.size());
    CutToken(data);
    // The files the locus belongs in, and why it is left out of any.
    const bool wants[3] = {true, !m_integratedOnly && row.female, !m_integratedOnly && row.male};
    for (std::size_t i = 0; i < 3; ++i)
        m_wanted[i] += wants[i] ? 1 : 0;
    const auto leftOut = [&](std::size_t i, std::string_view why) {
        if (wants[i] && m_whyLeftOut[i].empty())
            m_whyLeftOut[i] = why;
    };
    if (row.type == SegType::Unknown) {
        m_unknownType.Add(name);
        leftOut(0, "types it does not know");
        return;
    }
    if (m_format == OutputFormat::Rqtl && !IsNameRqtlReads(name)) {
        m_unreadableName.Add(name);
        for (std::size_t i = 0; i < 3; ++i)
            leftOut(i, "names it takes for header lines");
        return;
    }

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

    const bool crosslink = m_format == OutputFormat::Crosslink;
    char ownType[7];
    for (std::size_t i = 0; i < 7; ++i)
        ownType[i] = LowerChar(row.text[i]);
    const auto shapes = ShapesOf(m_format, row, m_integratedOnly, std::string_view(ownType, 7));
    if (crosslink && !shapes[0].present) {
        m_multiAllelic.Add(name);
        leftOut(0, "multi-allelic types");
    }

    std::string* lines[3] = {&out.integrated, &out.female, &out.male};
    bool* present[3] = {&out.hasIntegrated, &out.hasFemale, &out.hasMale};
    bool leftOutForPhase = false;
    bool written = false;
    bool longLine = false;
    for (std::size_t i = 0; i < 3; ++i) {
        const LineShape& shape = shapes[i];
        if (!shape.present)
            continue;
        // R/qtl reads no locus without the phase of each parent it segregates in; Crosslink takes 0 for it.
        if (!crosslink && ((shape.female && phase[0] == 0) || (shape.male && phase[1] == 0))) {
            leftOutForPhase = true;
            leftOut(i, "no phase tokens");
            continue;
        }
        std::string& s = *lines[i];
        s.clear();
        s.reserve(name.size() + 14 + 3 * m_genotypes.size());
        s.append(name);
        s.push_back(' ');
        s.append(shape.type);
        s.append(" {");
        s.push_back(shape.female ? (phase[0] != 0 ? phase[0] : '0') : '-');
        s.push_back(shape.male ? (phase[1] != 0 ? phase[1] : '0') : '-');
        s.push_back('}');
        for (const Meaning m : m_genotypes)
            PutCode(s, m, shape.codes, row);
        *present[i] = true;
        written = true;
        ++m_got[i];
        longLine = longLine || (crosslink && s.size() > kCrosslinkLongestLine);
    }
    if (longLine)
        m_longLines.Add(name);
    if (leftOutForPhase)
        m_noPhase.Add(name);
    if (written && !m_wroteLocus) {
        m_wroteLocus = true;
        m_firstCount = m_genotypes.size();
    } else if (written && m_genotypes.size() != m_firstCount) {
        m_otherCount.Add(name);
    }
    if (written && m_format == OutputFormat::Rqtl && m_nind >= 0 &&
        static_cast<long long>(m_genotypes.size()) != m_nind)
        m_notNind.Add(name);
    if (written && invalid > 0)
        m_invalidCodes.Add(std::string(name) + " " + std::string(firstInvalid), invalid);
    if (written && crosslink && dominant > 0)
        m_dominant.Add(std::string(name) + " " + std::string(firstDominant), dominant);
}

std::string_view FormatWriter::HeaderLineOf(std::string_view keyword, std::string_view upper, std::string_view asRead) {
    m_header = HeaderLine(keyword, upper, asRead);
    return m_header;
}

const FileLines& FormatWriter::LinesOf(std::string_view upper, std::string_view asRead) {
    Locus(upper, asRead, m_made);
    m_lines.integrated = m_made.integrated;
    m_lines.female = m_made.female;
    m_lines.male = m_made.male;
    m_lines.hasIntegrated = m_made.hasIntegrated;
    m_lines.hasFemale = m_made.hasFemale;
    m_lines.hasMale = m_made.hasMale;
    return m_lines;
}

std::vector<std::string> FormatWriter::Warnings(std::string_view shownBaseName) const {
    std::vector<std::string> out;
    const auto add = [&](const Count& count, const std::string& what) {
        if (count.n > 0)
            out.push_back(std::string(shownBaseName) + ": " + std::to_string(count.n) + " " + what + " (first " +
                          ShownName(count.first) + ")");
    };
    add(m_unknownType, "loci of unknown type left out");
    add(m_noPhase, "loci without a phase token for their type left out");
    add(m_unreadableName, "loci whose names R/qtl cannot read left out");
    add(m_multiAllelic, "multi-allelic loci left out of the integrated file");
    add(m_invalidCodes, "genotype codes not valid for their type written as --");
    add(m_dominant, "dominant scores written as --");
    add(m_otherCount, "loci whose genotype count is not the first locus's " + std::to_string(m_firstCount));
    add(m_notNind, "loci whose genotype count is not the NIND value " + std::to_string(m_nind) +
                       ", which makes the whole file unreadable for R/qtl");
    add(m_longLines,
        "loci whose lines are longer than the " + std::to_string(kCrosslinkLongestLine) + " bytes Crosslink reads");
    return out;
}

std::string FormatWriter::WhyEmpty(std::size_t file) const {
    if (file >= 3 || m_wanted[file] == 0 || m_got[file] > 0)
        return {};
    const char* program = m_format == OutputFormat::Rqtl ? "R/qtl" : "Crosslink";
    return std::string(program) + " reads none of its " + std::to_string(m_wanted[file]) +
           (m_wanted[file] == 1 ? " locus: " : " loci: ") + std::string(m_whyLeftOut[file]);
}

} // namespace quillmar
