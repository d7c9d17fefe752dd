// SPDX-License-Identifier: GPL-2.0-or-later
// Following a population's loci for the checks of individuals and identical loci, and judging it at its end.
#include "core/screening/PopulationScreen.h"

#include "core/screening/DropDecision.h"
#include "core/screening/LocusBins.h"

#include <algorithm>
#include <numeric>

namespace quillmar {

namespace {

// A locus of more genotypes than this is followed for its first ones only (no population comes near it).
constexpr std::size_t kMostFollowed = std::size_t{1} << 20;

// Whether a type segregates in the female alone (its heterozygote, class 1, has her second allele), or in the
// male alone.
bool FemaleOnly(SegType type) {
    const SegTypeRow& row = RowOf(type);
    return row.female && !row.male && row.twoAllele == SegType::LMxLL;
}
bool MaleOnly(SegType type) {
    const SegTypeRow& row = RowOf(type);
    return row.male && !row.female && row.twoAllele == SegType::NNxNP;
}

// Counts `slots` into one figure of each individual where `test` holds.
template <typename Test> void CountWhere(const std::uint8_t* slots, std::size_t n, std::uint32_t* into, Test test) {
    for (std::size_t i = 0; i < n; ++i)
        into[i] += test(slots[i]) ? 1u : 0u;
}

} // namespace

void PopulationScreen::Reset(const ScreeningOptions& options, const DropOptions& drops) {
    m_options = options;
    m_drops = drops;
    m_started = false;
    m_n = 0;
    m_screened = 0;
    m_store.Clear();
    m_pairs.Reset(0);
    m_counts.Resize(0);
    for (std::size_t f = 0; f < kFileCount; ++f) {
        m_fileLoci[f].clear();
        m_fileHashes[f].clear();
    }
    m_names.clear();
    m_nameEnds.clear();
}

void PopulationScreen::Start(std::size_t individuals) {
    m_started = true;
    m_n = individuals;
    m_counts.Resize(individuals);
    m_values.assign(individuals, 0);
    m_meanings.assign(individuals, 0);
    m_pairs.Reset(m_options.enabled ? individuals : 0);
}

void PopulationScreen::Locus(std::string_view part, SegType type, std::uint8_t files, std::string_view name) {
    if (m_drops.Any()) {
        m_names.append(name);
        m_nameEnds.push_back(m_names.size());
    }
    if (type == SegType::Unknown) {
        m_store.Add({}, type, {}, 0);
        return;
    }
    m_genotypes.Read(part, type, m_missingForms);
    const std::vector<std::uint8_t>& slots = m_genotypes.Slots();
    if (!m_started)
        Start(std::min(slots.size(), kMostFollowed));
    ++m_screened;
    const std::size_t count = std::min(slots.size(), m_n);
    const LocusPhase phase = m_genotypes.Phase();
    m_store.Add(std::span<const std::uint8_t>(slots.data(), count), type, phase, files);

    // Each individual's figures, one array a figure, so that the loops run over the locus at once.
    ++m_counts.lociOfLength[count];
    CountWhere(slots.data(), count, m_counts.missing.data(), [](std::uint8_t s) { return s == kMissingSlot; });
    CountWhere(slots.data(), count, m_counts.invalid.data(), [](std::uint8_t s) { return s == kInvalidSlot; });
    if (FemaleOnly(type)) {
        CountWhere(slots.data(), count, m_counts.femaleCalled.data(), [](std::uint8_t s) { return s < 2; });
        CountWhere(slots.data(), count, m_counts.femaleHeterozygous.data(), [](std::uint8_t s) { return s == 1; });
    } else if (MaleOnly(type)) {
        CountWhere(slots.data(), count, m_counts.maleCalled.data(), [](std::uint8_t s) { return s < 2; });
        CountWhere(slots.data(), count, m_counts.maleHeterozygous.data(), [](std::uint8_t s) { return s == 1; });
    }
    if (!m_options.enabled)
        return;

    // The pairwise comparison: a class's number where it tells both alleles (equal numbers agree), 0 elsewhere.
    if (m_pairs.Compares()) {
        const SegTypeRow& row = RowOf(type);
        std::uint8_t value[kSlots] = {};
        for (std::size_t c = 0; c < ClassCount(row); ++c)
            value[c] = HasUnknownAllele(row.classes[c]) ? 0 : static_cast<std::uint8_t>(c + 1);
        for (std::size_t i = 0; i < count; ++i)
            m_values[i] = value[slots[i]];
        std::fill(m_values.begin() + static_cast<std::ptrdiff_t>(count), m_values.end(), std::uint8_t{0});
        m_pairs.Locus(m_values);
    }
    // The hash of the locus's genotypes in each file it is written to, for its bins there.
    const auto locus = static_cast<std::uint32_t>(m_store.Loci() - 1);
    for (std::size_t f = 0; f < kFileCount; ++f) {
        if ((files & (1u << f)) == 0)
            continue;
        const LocusBins::Meanings meaning = LocusBins::MeaningsOf(type, phase, f);
        for (std::size_t i = 0; i < count; ++i)
            m_meanings[i] = meaning[slots[i]];
        std::fill(m_meanings.begin() + static_cast<std::ptrdiff_t>(count), m_meanings.end(), std::uint8_t{0});
        m_fileLoci[f].push_back(locus);
        m_fileHashes[f].push_back(LocusBins::Hash(m_meanings));
    }
}

void PopulationScreen::JudgeIndividuals(ScreenResult& result) const {
    const double selfLimit = m_options.selfLimit, offTypeLimit = m_options.offTypeLimit;
    const auto atMost = [](std::uint32_t part, std::uint32_t of, double share) {
        return static_cast<double>(part) <= share * static_cast<double>(of);
    };
    for (IndividualCheck& c : result.individuals) {
        if (c.maleLoci >= ScreenResult::kLeastLoci && atMost(c.maleHeterozygous, c.maleLoci, selfLimit))
            c.flags |= kSelfOfFemale;
        if (c.femaleLoci >= ScreenResult::kLeastLoci && atMost(c.femaleHeterozygous, c.femaleLoci, selfLimit))
            c.flags |= kSelfOfMale;
        // A self's invalid codes are its own: "mm" where its one parent gave "m" twice.
        if ((c.flags & (kSelfOfFemale | kSelfOfMale)) == 0 && c.genotypes >= ScreenResult::kLeastLoci &&
            !atMost(c.invalid, c.genotypes, offTypeLimit))
            c.flags |= kOffType;
    }
}

void PopulationScreen::FindDuplicates(ScreenResult& result) const {
    std::vector<IndividualCheck>& rows = result.individuals;
    const std::size_t n = rows.size();
    // The most alike: the largest share of agreeing loci, the more loci compared of two equal shares, the first.
    for (std::size_t a = 0; a < n; ++a) {
        IndividualCheck& c = rows[a];
        for (std::size_t b = 0; b < n; ++b) {
            if (b == a)
                continue;
            const std::uint32_t compared = m_pairs.Compared(a, b);
            if (compared == 0)
                continue;
            const std::uint32_t agreeing = m_pairs.Agreeing(a, b);
            const std::uint64_t mine = std::uint64_t{agreeing} * c.compared;
            const std::uint64_t best = std::uint64_t{c.agreeing} * compared;
            if (c.mostAlike < 0 || mine > best || (mine == best && compared > c.compared)) {
                c.mostAlike = static_cast<std::int32_t>(b);
                c.agreeing = agreeing;
                c.compared = compared;
            }
        }
    }
    // Duplicates: every two alike enough join one group; of each group the one kept is the first with the fewest
    // missing genotypes, an individual that looks like a self or an off-type only when all do.
    std::vector<std::size_t> group(n);
    std::iota(group.begin(), group.end(), std::size_t{0});
    const auto find = [&](std::size_t x) {
        while (group[x] != x)
            x = group[x] = group[group[x]];
        return x;
    };
    bool any = false;
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b) {
            const std::uint32_t compared = m_pairs.Compared(a, b);
            if (compared < ScreenResult::kLeastLoci ||
                static_cast<double>(m_pairs.Agreeing(a, b)) < m_options.duplicateLimit * static_cast<double>(compared))
                continue;
            group[find(b)] = find(a);
            any = true;
        }
    if (!any)
        return;
    std::vector<std::size_t> size(n, 0), kept(n, n);
    for (std::size_t i = 0; i < n; ++i)
        ++size[find(i)];
    const auto better = [&](std::size_t x, std::size_t y) {
        const bool xFlagged = rows[x].flags != 0, yFlagged = rows[y].flags != 0;
        if (xFlagged != yFlagged)
            return !xFlagged;
        return rows[x].missing != rows[y].missing ? rows[x].missing < rows[y].missing : x < y;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t g = find(i);
        if (size[g] > 1 && (kept[g] == n || better(i, kept[g])))
            kept[g] = i;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t g = find(i);
        if (size[g] > 1 && kept[g] != i) {
            rows[i].flags |= kDuplicate;
            rows[i].duplicateOf = static_cast<std::int32_t>(kept[g]);
            rows[i].duplicateAgreeing = m_pairs.Agreeing(i, kept[g]);
            rows[i].duplicateCompared = m_pairs.Compared(i, kept[g]);
        }
    }
}

std::shared_ptr<const ScreenResult> PopulationScreen::Finish(std::vector<std::string> labels) {
    auto result = std::make_shared<ScreenResult>();
    result->options = m_options;
    result->loci = m_screened;
    labels.resize(m_n);
    result->labels = std::move(labels);
    if (m_started) {
        std::vector<IndividualCheck>& rows = result->individuals;
        rows.assign(m_n, {});
        // Individual i has a genotype in every locus of more than i genotypes.
        std::uint32_t reached = 0;
        for (std::size_t length = 1; length < m_counts.lociOfLength.size(); ++length)
            reached += m_counts.lociOfLength[length];
        for (std::size_t i = 0; i < m_n; ++i) {
            IndividualCheck& c = rows[i];
            c.genotypes = reached;
            reached -= m_counts.lociOfLength[i + 1];
            c.missing = m_counts.missing[i];
            c.invalid = m_counts.invalid[i];
            c.femaleLoci = m_counts.femaleCalled[i];
            c.femaleHeterozygous = m_counts.femaleHeterozygous[i];
            c.maleLoci = m_counts.maleCalled[i];
            c.maleHeterozygous = m_counts.maleHeterozygous[i];
        }
        if (m_options.enabled) {
            JudgeIndividuals(*result);
            m_pairs.Finish();
            result->compared = m_pairs.Compares();
            if (result->compared)
                FindDuplicates(*result);
            for (const IndividualCheck& c : rows) {
                result->selfs += (c.flags & (kSelfOfFemale | kSelfOfMale)) != 0 ? 1 : 0;
                result->offTypes += (c.flags & kOffType) != 0 ? 1 : 0;
                result->duplicates += (c.flags & kDuplicate) != 0 ? 1 : 0;
            }
        }
    }
    if (m_options.enabled) {
        const LocusBins bins(m_store, m_n);
        for (std::size_t f = 0; f < kFileCount; ++f) {
            if (m_fileLoci[f].empty())
                continue;
            result->bins[f] = m_options.compatibleBins ? bins.Compatible(f, m_fileLoci[f])
                                                       : bins.Identical(f, m_fileLoci[f], m_fileHashes[f]);
        }
    }
    if (m_drops.Any()) {
        std::vector<std::string_view> names;
        names.reserve(m_nameEnds.size());
        for (std::size_t l = 0; l < m_nameEnds.size(); ++l) {
            const std::size_t start = l == 0 ? 0 : m_nameEnds[l - 1];
            names.push_back(std::string_view(m_names).substr(start, m_nameEnds[l] - start));
        }
        result->drops = DecideDrops(m_drops, *result, m_store, names);
    }
    // The population's genotypes are not needed any more.
    m_store.Clear();
    m_pairs.Reset(0);
    m_counts.Resize(0);
    return result;
}

std::size_t PopulationScreen::MemoryUse() const {
    return m_store.MemoryUse() + m_pairs.MemoryUse() + m_names.capacity() + m_nameEnds.capacity() * sizeof(std::size_t);
}

} // namespace quillmar
