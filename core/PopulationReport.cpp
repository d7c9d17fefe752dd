// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "PopulationReport.h"

#include "Text.h"

#include <array>
#include <functional>

namespace quillmar {

// Gathers the figures of one population's report while its locus lines pass: loci per type,
// genotype counts that differ from NIND, codes their type does not allow, and names met before.
// Reset starts a population; NIND must be set before the loci come, since Locus compares each
// genotype count with it on the spot and skips the check while it is unset. Codes are looked up in
// tables built once for each type. NumberAfterEquals takes at most 18 digits, which a long long
// can hold, and gives nothing for an empty value, a sign or any other character.
std::optional<long long> NumberAfterEquals(std::string_view L) {
    const std::size_t eq = L.find('=');
    const std::string_view v = TrimBlanks(eq == std::string_view::npos ? std::string_view() : L.substr(eq + 1));
    if (v.empty() || v.size() > 18)
        return std::nullopt;
    long long n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

namespace {

// Whether each two-letter code is valid for a type, looked up instead of compared code by code.
using ValidPairs = std::array<bool, 1024>;

// The tables are filled on the first call and shared by later ones; their number rests on Unknown
// being the highest SegType value.
const ValidPairs& ValidPairsFor(SegType type) {
    static const auto tables = [] {
        std::array<ValidPairs, static_cast<std::size_t>(SegType::Unknown) + 1> t{};
        for (std::size_t ti = 0; ti < t.size(); ++ti)
            for (char a = 'A'; a <= 'Z'; ++a)
                for (char b = 'A'; b <= 'Z'; ++b) {
                    const char code[2] = {a, b};
                    const std::string_view g(code, 2);
                    t[ti][PairIndex(g)] = IsValidGenotype(static_cast<SegType>(ti), g);
                }
        return t;
    }();
    return tables[static_cast<std::size_t>(type)];
}

} // namespace

// The missing-forms setting is left alone, so it carries over to the next population.
void ReportBuilder::Reset(const std::string& baseName) {
    m_report = PopulationReport{};
    m_report.baseName = baseName;
    m_names.clear();
}

void ReportBuilder::Locus(std::string_view locus, std::string_view type, SegType segType, bool female, bool male,
                          bool integrated) {
    PopulationReport& r = m_report;
    ++r.loci;
    r.integratedLoci += integrated ? 1 : 0;
    r.femaleLoci += female ? 1 : 0;
    r.maleLoci += male ? 1 : 0;
    CountType(type);
    if (segType == SegType::Unknown)
        ++r.unknownTypes;

    std::string_view rest = locus;
    const std::string_view name = CutToken(rest);
    CutToken(rest);
    long long genotypes = 0;
    bool invalid = false;
    const ValidPairs& valid = ValidPairsFor(segType);
    const char* c = rest.data();
    const char* const e = c + rest.size();
    while (c != e) {
        const std::string_view g = NextToken(c, e); // empty tokens (runs of blanks) are no genotypes
        if (g.empty() || IsPhaseToken(g) || IsClassificationToken(g))
            continue;
        ++genotypes;
        // After its first invalid code a locus has its genotypes counted, for the NIND check, but
        // no longer looked up: invalidCodes counts loci, not codes.
        if (invalid)
            continue;
        const bool ok = (IsUpperPair(g) ? valid[PairIndex(g)] : IsValidGenotype(segType, g)) ||
                        (m_missingForms && IsMissingGenotype(g));
        if (!ok) {
            invalid = true;
            if (r.invalidCodes++ == 0) {
                r.firstInvalidLocus = name;
                r.firstInvalidCode = g;
            }
        }
    }
    if (r.nind && genotypes != *r.nind && r.wrongGenotypeCount++ == 0)
        r.firstWrongGenotypeCount = name;
    if (!m_names.insert(std::hash<std::string_view>{}(name)).second && r.duplicateNames++ == 0)
        r.firstDuplicateName = name;
}

void ReportBuilder::CountType(std::string_view type) {
    for (auto& [text, n] : m_report.lociByType) {
        if (text == type) {
            ++n;
            return;
        }
    }
    m_report.lociByType.emplace_back(type, 1);
}

} // namespace quillmar
