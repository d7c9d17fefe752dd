// SPDX-License-Identifier: GPL-2.0-or-later
// The population checks: counts, problems and findings, from the loci a run hands over.
#include "core/report/PopulationReport.h"

#include "core/base/Text.h"
#include "core/report/GenotypeBlocks.h"
#include "core/report/ReportChecks.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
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
    std::size_t missingPositions = 0; // the positions written to `missingAt`: those below kMaxIndividuals
    std::string_view firstInvalid;
};

// Genotypes are counted six bits a slot, all ten slots in one 64-bit word: a genotype adds the word of its
// slot, one addition whatever the slot, and the word is emptied into the totals every 63 genotypes. Counters
// in memory, at addresses that depend on the codes, would make the processor wait on its own stores.
constexpr unsigned kLaneBits = 6;
constexpr unsigned kLaneMax = (1u << kLaneBits) - 1;
static_assert(kSlots * kLaneBits <= 64);

constexpr std::uint64_t LaneOf(std::uint8_t slot) {
    return std::uint64_t{1} << (kLaneBits * slot);
}

// One pass over the genotype part of a locus: each code's slot (class, missing or invalid) is counted, and the
// position of each missing genotype below kMaxIndividuals is written to `missingAt` (room for
// min(part.size() / 2 + 1, kMaxIndividuals + 1) positions). No branch depends on the codes, which alternate at
// random.
GenotypeCount CountGenotypes(std::string_view part, SegType segType, std::uint32_t* missingAt) {
    GenotypeCount out;
    std::uint64_t lanes = 0;
    unsigned inLanes = 0;
    const auto empty = [&] {
        for (std::size_t s = 0; s < kSlots; ++s)
            out.slots[s] += static_cast<std::uint32_t>((lanes >> (kLaneBits * s)) & kLaneMax);
        lanes = 0;
        inLanes = 0;
    };
    const TwoByteSlots& slots = TwoByteSlotsOf(segType);
    std::uint64_t genotypes = 0;
    std::size_t missing = 0;
    const auto count = [&](std::uint8_t slot) {
        lanes += LaneOf(slot);
        missingAt[missing] = static_cast<std::uint32_t>(genotypes);
        missing += (slot == kMissingSlot) & (genotypes < ReportBuilder::kMaxIndividuals);
        ++genotypes;
    };
    const GenotypeBlocks& blocks = GenotypeBlocks::Of(segType);
    const char* c = part.data();
    const char* const e = c + part.size();
    while (c != e) {
        // Sixteen at a time where the processor can, eight at a time where it cannot, one at a time where the
        // layout is not the usual one.
        const std::size_t counted =
            blocks.Count(c, e, out.slots, genotypes, ReportBuilder::kMaxIndividuals, missingAt, missing);
        genotypes += counted / 3;
        c += counted;
        if (c == e)
            break;
        if (inLanes > kLaneMax - 8)
            empty();
        while (e - c >= 24 && inLanes <= kLaneMax - 8 && EightUsualGenotypes(c)) {
            std::uint8_t s[8];
            unsigned any = 0;
            for (int k = 0; k < 8; ++k) {
                s[k] = slots[TwoByteIndex(c + 3 * k)];
                any |= s[k];
            }
            if ((any & kNoToken) != 0)
                break;
            for (int k = 0; k < 8; ++k)
                count(s[k]);
            inLanes += 8;
            c += 24;
        }
        if (c == e)
            break;
        std::uint8_t slot;
        if (e - c >= 3 && IsBlank(c[2]) && (slot = slots[TwoByteIndex(c)]) != kNoToken) {
            c += 3;
        } else {
            const std::string_view g = NextToken(c, e); // empty tokens (runs of blanks) are no genotypes
            if (g.empty() || IsPhaseToken(g) || IsClassificationToken(g))
                continue;
            slot = g.size() == 2 ? slots[TwoByteIndex(g.data())] : SlotOf(segType, g);
            if (slot == kInvalidSlot && out.firstInvalid.empty())
                out.firstInvalid = g;
        }
        count(slot);
        ++inLanes;
    }
    empty();
    out.genotypes = genotypes;
    out.missingPositions = missing;
    // The first invalid code, when it was counted on a path that does not keep codes: rare, so looked for again.
    if (out.slots[kInvalidSlot] > 0 && out.firstInvalid.empty()) {
        const char* at = part.data();
        while (at != e) {
            const std::string_view g = NextToken(at, e);
            if (!g.empty() && !IsPhaseToken(g) && !IsClassificationToken(g) && SlotOf(segType, g) == kInvalidSlot) {
                out.firstInvalid = g;
                break;
            }
        }
    }
    return out;
}

// In the output formats that write every missing form as "--" ("U", "-", ".", a code with an unknown allele),
// such a token is a missing genotype, not an invalid code: a locus with invalid codes (rare) is counted again,
// token by token, with its missing positions.
void CountMissingForms(std::string_view part, SegType segType, GenotypeCount& count, std::uint32_t* missingAt) {
    std::uint64_t genotypes = 0;
    std::size_t missing = 0;
    std::uint32_t moved = 0;
    count.firstInvalid = {};
    const char* at = part.data();
    const char* const e = at + part.size();
    while (at != e) {
        const std::string_view g = NextToken(at, e);
        if (g.empty() || IsPhaseToken(g) || IsClassificationToken(g))
            continue;
        std::uint8_t slot = SlotOf(segType, g);
        if (slot == kInvalidSlot && IsMissingGenotype(g)) {
            slot = kMissingSlot;
            ++moved;
        }
        if (slot == kInvalidSlot && count.firstInvalid.empty())
            count.firstInvalid = g;
        if (slot == kMissingSlot && genotypes < ReportBuilder::kMaxIndividuals)
            missingAt[missing++] = static_cast<std::uint32_t>(genotypes);
        ++genotypes;
    }
    count.slots[kInvalidSlot] -= moved;
    count.slots[kMissingSlot] += moved;
    count.missingPositions = missing;
}

} // namespace

std::size_t PopulationReport::Problems() const {
    std::size_t problems = 0;
    for (const ReportCheck& check : ReportChecks())
        problems += check.problems(*this);
    return problems;
}

std::string ProblemCount(std::size_t problems) {
    return std::to_string(problems) + (problems == 1 ? " problem" : " problems");
}

std::string ProblemsLogLine(const PopulationReport& report) {
    return ShownName(report.baseName) + ": " + ProblemCount(report.Problems()) + ", see report";
}

void ReportBuilder::Reset(const std::string& baseName) {
    m_report = PopulationReport{};
    m_report.baseName = baseName;
    m_report.minP = m_limits.minP;
    m_report.missingIsProblem = m_limits.maxMissing.has_value();
    m_report.missingLimit = m_limits.maxMissing.value_or(PopulationReport::kDefaultMissingLimit);
    m_report.warningsAreProblems = m_limits.warningsAreProblems;
    m_names.Clear();
    m_atMinP = CriticalValues(m_limits.minP.value_or(0));
    m_mostDistorted = {};
    m_locus = 0;
    m_individualMissing.clear();
    m_lociOfLength.clear();
    m_individualNames.clear();
    m_individualNameEnds.clear();
    m_details.reset();
    m_adopted.reset();
    m_screens = m_screening.enabled || m_drops.Any();
    if (m_screens)
        m_screen.Reset(m_screening, m_drops);
    if (m_keepDetails) {
        m_details = std::make_shared<PopulationDetails>();
        m_report.details = m_details;
    }
}

void ReportBuilder::Nind(std::string_view line) {
    m_report.nind = NumberAfterEquals(line);
    m_report.badNind.reset();
    if (!m_report.nind || *m_report.nind <= 0) {
        const std::size_t eq = line.find('=');
        m_report.badNind =
            std::string(TrimBlanks(eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1)));
        m_report.nind.reset();
    }
}

void ReportBuilder::Locus(std::string_view locus, std::string_view type, SegType segType, bool female, bool male,
                          bool integrated, std::string_view nameAsRead) {
    PopulationReport& r = m_report;
    ++r.loci;
    r.integratedLoci += integrated ? 1 : 0;
    r.femaleLoci += female ? 1 : 0;
    r.maleLoci += male ? 1 : 0;
    const std::size_t typeIndex = CountType(type);
    if (segType == SegType::Unknown)
        ++r.unknownTypes;

    std::string_view rest = locus;
    const std::string_view token = CutToken(rest);
    const std::string_view name = nameAsRead.size() == token.size() && !nameAsRead.empty() ? nameAsRead : token;
    CutToken(rest);
    m_upperName.assign(name);
    UpperCaseInPlace(m_upperName.data(), m_upperName.data() + m_upperName.size());
    const std::uint64_t nameHash = std::hash<std::string_view>{}(m_upperName);
    m_names.Prefetch(nameHash);
    // The positions of missing genotypes go to a buffer with room for one per token (up to the individuals
    // followed).
    const std::size_t mostTokens = std::min<std::size_t>(rest.size() / 2 + 1, kMaxIndividuals + 1);
    if (m_missingAt.size() < mostTokens)
        m_missingAt.resize(mostTokens);
    GenotypeCount count = CountGenotypes(rest, segType, m_missingAt.data());
    if (m_missingForms && count.slots[kInvalidSlot] > 0)
        CountMissingForms(rest, segType, count, m_missingAt.data());
    const std::uint32_t(&slots)[kSlots] = count.slots;
    const std::uint64_t genotypes = count.genotypes;
    if (!count.firstInvalid.empty() && r.invalidCodes++ == 0) {
        r.firstInvalidLocus = name;
        r.firstInvalidCode = count.firstInvalid;
    }
    // The individuals are followed over the loci of known types, whose missing genotypes are known.
    if (segType != SegType::Unknown && count.missingPositions > 0) {
        const std::uint32_t* const at = m_missingAt.data();
        const std::size_t last = at[count.missingPositions - 1];
        if (last >= m_individualMissing.size())
            m_individualMissing.resize(last + 1);
        for (std::size_t i = 0; i < count.missingPositions; ++i)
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
    if (!m_names.Insert(nameHash)) {
        flags |= kLocusDuplicate;
        if (r.duplicateNames++ == 0)
            r.firstDuplicateName = name;
    }
    std::uint32_t kept[kSlots];
    std::copy(std::begin(slots), std::end(slots), kept);
    Segregation(name, typeIndex, segType, kept, genotypes, flags);
    if (m_screens && !m_adopted)
        m_screen.Locus(rest, segType,
                       static_cast<std::uint8_t>((integrated ? GenotypeStore::kIntegrated : 0) |
                                                 (female ? GenotypeStore::kFemale : 0) |
                                                 (male ? GenotypeStore::kMale : 0)),
                       name);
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

        if (genotypes > 0 &&
            static_cast<double>(slots[kMissingSlot]) > r.missingLimit * static_cast<double>(genotypes) &&
            r.lociMissing++ == 0)
            r.firstLocusMissing = name;

        fit = SegregationStatistic(scheme, std::span<const std::uint32_t>(slots, scheme.classes));
        if (fit.tested) {
            ++r.testedLoci;
            flags |= kLocusTested;
            if (m_at01.Below(fit)) {
                flags |= kLocusDistorted01;
                ++r.distorted01;
            }
            if (m_at001.Below(fit)) {
                flags |= kLocusDistorted001;
                ++r.distorted001;
            }
            Candidate& most = m_mostDistorted[static_cast<std::size_t>(fit.df)];
            if (fit.chiSquare > most.chiSquare) {
                most.chiSquare = fit.chiSquare;
                most.locus = m_locus;
                most.name = name;
            }
            if (r.minP && m_atMinP.Below(fit) && r.lociBelowMinP++ == 0)
                r.firstLocusBelowMinP = name;
        }
    } else {
        // An unknown type's codes are not examined: everything but "--" counts as a genotype.
        slots[0] += slots[kInvalidSlot];
        slots[kInvalidSlot] = 0;
    }
    if (m_rows != nullptr) {
        // The row as PopulationDetails gives it back: a test and its p only for a tested locus.
        PopulationDetails::Row row{name,
                                   m_report.lociByType[typeIndex].first,
                                   segType,
                                   std::span<const std::uint32_t>(slots, scheme.classes),
                                   slots[kMissingSlot],
                                   slots[kInvalidSlot],
                                   flags,
                                   {}};
        if (flags & kLocusTested)
            PopulationDetails::SetTest(row, scheme, fit, m_rowPValues);
        m_rows->Row(m_report.baseName, row);
    }
    if (m_details) {
        // The type's classes, then missing and invalid, side by side.
        slots[scheme.classes] = slots[kMissingSlot];
        slots[scheme.classes + 1] = slots[kInvalidSlot];
        m_details->AddLocus(name, typeIndex, std::span<const std::uint32_t>(slots, scheme.classes + 2), flags);
    }
    ++m_locus;
}

void ReportBuilder::IndividualName(std::string_view line) {
    const std::string_view name = TrimBlanks(line);
    if (name.empty() || m_individualNameEnds.size() >= kMaxIndividuals)
        return;
    m_individualNames.append(name);
    m_individualNameEnds.push_back(m_individualNames.size());
}

const PopulationReport& ReportBuilder::Finish(std::size_t warnings) {
    PopulationReport& r = m_report;
    r.warnings = warnings;
    // The most distorted locus: the smallest p of the largest statistics of each df, the first on a tie.
    for (std::size_t df = 1; df < m_mostDistorted.size(); ++df) {
        const Candidate& c = m_mostDistorted[df];
        if (c.chiSquare < 0)
            continue;
        const double p = ChiSquareUpperTail(c.chiSquare, static_cast<int>(df));
        if (r.mostDistorted.empty() || p < r.mostDistortedFit.p ||
            (p == r.mostDistortedFit.p && c.locus < m_mostDistortedLocus)) {
            r.mostDistorted = c.name;
            r.mostDistortedFit = {true, c.chiSquare, static_cast<int>(df), p};
            m_mostDistortedLocus = c.locus;
        }
    }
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
        if (static_cast<double>(missing) > r.missingLimit * static_cast<double>(reached) && r.individualsMissing++ == 0)
            r.firstIndividualMissing = label(i);
        if (m_details)
            rates[i] = static_cast<float>(static_cast<double>(missing) / static_cast<double>(reached));
        reached -= m_lociOfLength[i + 1];
    }
    if (m_adopted)
        r.screen = std::move(m_adopted);
    else if (m_screens)
        r.screen = m_screen.Finish(label);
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
