// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "PopulationReport.h"

#include "Text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>

namespace quillmar {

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

struct GenotypeCount {
    std::uint32_t slots[kSlots] = {};
    std::uint64_t genotypes = 0;
    std::string_view firstInvalid;
};

// One pass over the genotype part of a locus: each code's slot (class, missing or invalid) is looked up and
// counted, and the position of each missing genotype is written to `missingAt` (room for every token). The
// loop holds no call on its common path and no branch that depends on the codes, which alternate at random.
GenotypeCount CountGenotypes(std::string_view part, SegType segType, std::uint32_t* missingAt) {
    static_assert(kSlots <= 16);
    GenotypeCount out;
    // The counts run in two registers, eight bits a slot (slots 0-7 in `low`, 8 and 9 in `high`), and are added
    // to the totals every 255 genotypes: counters in memory, at addresses that depend on the codes, would make
    // the processor wait on its own stores.
    std::uint64_t low = 0, high = 0;
    unsigned inChunk = 0;
    const auto addChunk = [&] {
        for (std::size_t s = 0; s < 8; ++s) {
            out.slots[s] += static_cast<std::uint32_t>((low >> (8 * s)) & 0xFF);
            if (s + 8 < kSlots)
                out.slots[s + 8] += static_cast<std::uint32_t>((high >> (8 * s)) & 0xFF);
        }
        low = high = 0;
        inChunk = 0;
    };
    const PairSlots& pairSlots = PairSlotsOf(segType);
    std::uint64_t genotypes = 0;
    std::size_t missing = 0;
    const char* c = part.data();
    const char* const e = c + part.size();
    while (c != e) {
        std::uint8_t slot;
        std::string_view g;
        if (e - c >= 3 && IsBlank(c[2]) && IsUpperPair(std::string_view(c, 2))) {
            // The usual layout, two letters and a blank, taken without looking for the token's end.
            g = std::string_view(c, 2);
            slot = pairSlots[PairIndex(g)];
            c += 3;
        } else {
            g = NextToken(c, e); // empty tokens (runs of blanks) are no genotypes
            if (IsUpperPair(g))
                slot = pairSlots[PairIndex(g)];
            else if (g.size() == 2 && g[0] == '-' && g[1] == '-')
                slot = kMissingSlot;
            else if (g.empty() || IsPhaseToken(g) || IsClassificationToken(g))
                continue;
            else
                slot = SlotOf(segType, g);
        }
        const std::uint64_t one = std::uint64_t{1} << (8 * (slot & 7));
        low += slot < 8 ? one : 0;
        high += slot < 8 ? 0 : one;
        missingAt[missing] = static_cast<std::uint32_t>(std::min<std::uint64_t>(genotypes, UINT32_MAX));
        missing += slot == kMissingSlot ? 1 : 0;
        if (slot == kInvalidSlot && out.firstInvalid.empty())
            out.firstInvalid = g;
        ++genotypes;
        if (++inChunk == 255)
            addChunk();
    }
    addChunk();
    out.genotypes = genotypes;
    return out;
}

} // namespace

std::string ProblemCount(std::size_t problems) {
    return std::to_string(problems) + (problems == 1 ? " problem" : " problems");
}

std::string ProblemsLogLine(const PopulationReport& report) {
    return report.baseName + ": " + ProblemCount(report.Problems()) + ", see report";
}

void ReportBuilder::Reset(const std::string& baseName) {
    m_report = PopulationReport{};
    m_report.baseName = baseName;
    m_report.minP = m_limits.minP;
    m_report.missingIsProblem = m_limits.maxMissing.has_value();
    m_report.missingLimit = m_limits.maxMissing.value_or(PopulationReport::kDefaultMissingLimit);
    m_names.Clear();
    m_individualMissing.clear();
    m_lociOfLength.clear();
    m_individualNames.clear();
    m_individualNameEnds.clear();
    m_details.reset();
    if (m_keepDetails) {
        m_details = std::make_shared<PopulationDetails>();
        m_report.details = m_details;
    }
}

void ReportBuilder::Locus(std::string_view locus, std::string_view type, SegType segType, bool female, bool male) {
    PopulationReport& r = m_report;
    ++r.loci;
    ++r.integratedLoci;
    r.femaleLoci += female ? 1 : 0;
    r.maleLoci += male ? 1 : 0;
    const std::size_t typeIndex = CountType(type);
    if (segType == SegType::Unknown)
        ++r.unknownTypes;

    std::string_view rest = locus;
    const std::string_view name = CutToken(rest);
    CutToken(rest);
    // The genotype positions that are missing are written to a buffer that can hold every token of the line.
    const std::size_t mostTokens = rest.size() / 2 + 1;
    if (m_missingAt.size() < mostTokens)
        m_missingAt.resize(mostTokens);
    const GenotypeCount count = CountGenotypes(rest, segType, m_missingAt.data());
    const std::uint32_t (&slots)[kSlots] = count.slots;
    const std::uint64_t genotypes = count.genotypes;
    if (!count.firstInvalid.empty() && r.invalidCodes++ == 0) {
        r.firstInvalidLocus = name;
        r.firstInvalidCode = count.firstInvalid;
    }
    // The individuals are followed over the loci of known types, whose missing genotypes are known.
    if (segType != SegType::Unknown && slots[kMissingSlot] > 0) {
        const std::uint32_t* const at = m_missingAt.data();
        const std::size_t last = at[slots[kMissingSlot] - 1];
        if (last < kMaxIndividuals && last >= m_individualMissing.size())
            m_individualMissing.resize(last + 1);
        for (std::size_t i = 0; i < slots[kMissingSlot] && at[i] < kMaxIndividuals; ++i)
            ++m_individualMissing[at[i]];
    }
    std::uint8_t flags = 0;
    if (slots[kInvalidSlot] > 0)
        flags |= kLocusInvalidCodes;
    if (r.nind && static_cast<long long>(genotypes) != *r.nind) {
        flags |= kLocusWrongCount;
        if (r.wrongGenotypeCount++ == 0)
            r.firstWrongGenotypeCount = name;
    }
    if (!m_names.Insert(std::hash<std::string_view>{}(name))) {
        flags |= kLocusDuplicate;
        if (r.duplicateNames++ == 0)
            r.firstDuplicateName = name;
    }
    std::uint32_t kept[kSlots];
    std::copy(std::begin(slots), std::end(slots), kept);
    Segregation(name, typeIndex, segType, kept, genotypes, flags);
}

void ReportBuilder::Segregation(std::string_view name, std::size_t typeIndex, SegType segType,
                                std::uint32_t (&slots)[kSlots], std::uint64_t genotypes, std::uint8_t flags) {
    PopulationReport& r = m_report;
    const ClassScheme& scheme = SchemeOf(segType);
    GoodnessOfFit fit;
    if (segType != SegType::Unknown) {
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(genotypes, kMaxIndividuals));
        if (length >= m_lociOfLength.size())
            m_lociOfLength.resize(length + 1);
        ++m_lociOfLength[length];

        if (genotypes > 0 && static_cast<double>(slots[kMissingSlot]) > r.missingLimit * static_cast<double>(genotypes) &&
            r.lociMissing++ == 0)
            r.firstLocusMissing = name;

        fit = SegregationTest(scheme, std::span<const std::uint32_t>(slots, scheme.classes));
        if (fit.tested) {
            ++r.testedLoci;
            flags |= kLocusTested;
            if (fit.p < 0.01) {
                flags |= kLocusDistorted01;
                ++r.distorted01;
            }
            if (fit.p < 0.001) {
                flags |= kLocusDistorted001;
                ++r.distorted001;
            }
            if (r.mostDistorted.empty() || fit.p < r.mostDistortedFit.p) {
                r.mostDistorted = name;
                r.mostDistortedFit = fit;
            }
            if (r.minP && fit.p < *r.minP && r.lociBelowMinP++ == 0)
                r.firstLocusBelowMinP = name;
        }
    } else {
        // An unknown type's codes are not examined: everything but "--" counts as a genotype.
        slots[0] += slots[kInvalidSlot];
        slots[kInvalidSlot] = 0;
    }
    if (m_details) {
        // The type's classes, then missing and invalid, side by side.
        slots[scheme.classes] = slots[kMissingSlot];
        slots[scheme.classes + 1] = slots[kInvalidSlot];
        m_details->AddLocus(name, typeIndex, std::span<const std::uint32_t>(slots, scheme.classes + 2), flags, fit);
    }
}

void ReportBuilder::IndividualName(std::string_view line) {
    const std::string_view name = TrimBlanks(line);
    if (name.empty() || m_individualNameEnds.size() >= kMaxIndividuals)
        return;
    m_individualNames.append(name);
    m_individualNameEnds.push_back(m_individualNames.size());
}

const PopulationReport& ReportBuilder::Finish() {
    PopulationReport& r = m_report;
    const auto label = [this](std::size_t i) {
        if (i >= m_individualNameEnds.size())
            return "individual " + std::to_string(i + 1);
        const std::size_t start = i == 0 ? 0 : m_individualNameEnds[i - 1];
        return m_individualNames.substr(start, m_individualNameEnds[i] - start);
    };
    // Individual i has a genotype in every locus of more than i genotypes.
    const std::size_t positions = m_lociOfLength.empty() ? 0 : m_lociOfLength.size() - 1;
    std::uint64_t reached = 0;
    for (std::size_t length = 1; length < m_lociOfLength.size(); ++length)
        reached += m_lociOfLength[length];
    std::vector<float> rates;
    if (m_details)
        rates.resize(positions);
    r.individuals = positions;
    for (std::size_t i = 0; i < positions; ++i) {
        const std::uint32_t missing = i < m_individualMissing.size() ? m_individualMissing[i] : 0;
        if (static_cast<double>(missing) > r.missingLimit * static_cast<double>(reached) &&
            r.individualsMissing++ == 0)
            r.firstIndividualMissing = label(i);
        if (m_details)
            rates[i] = static_cast<float>(static_cast<double>(missing) / static_cast<double>(reached));
        reached -= m_lociOfLength[i + 1];
    }
    if (m_details) {
        m_details->SetIndividuals(std::move(rates), std::move(m_individualNames), std::move(m_individualNameEnds));
        m_details->Finish();
        m_individualNames.clear();
        m_individualNameEnds.clear();
    }
    return r;
}

std::size_t ReportBuilder::CountType(std::string_view type) {
    std::size_t i = 0;
    for (auto& [text, n] : m_report.lociByType) {
        if (text == type) {
            ++n;
            return i;
        }
        ++i;
    }
    m_report.lociByType.emplace_back(type, 1);
    if (m_details)
        m_details->AddType(type);
    return i;
}

} // namespace quillmar
