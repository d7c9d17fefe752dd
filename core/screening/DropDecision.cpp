// SPDX-License-Identifier: GPL-2.0-or-later
// The decision of what a population's files leave out, individuals first, and the record of it.
#include "core/screening/DropDecision.h"

#include "core/report/FigureText.h"
#include "core/report/Segregation.h"
#include "core/screening/LocusBins.h"

#include <algorithm>
#include <tuple>

namespace quillmar {

namespace {

// The cast keeps the division from truncating, so 3 of 12 gives 0.25 and not 0; an empty total
// gives 0 instead of dividing by zero.
std::string Share(std::uint32_t part, std::uint32_t of) {
    return SignificantText(of > 0 ? static_cast<double>(part) / of : 0, 6);
}

// Why an individual leaves, and the figure behind it; no reason: it stays.
std::pair<std::string_view, std::string> WhyDropped(const DropOptions& drops, const ScreenResult& result,
                                                    std::size_t i) {
    const std::string& label = result.labels[i];
    // A label the user named leaves on an exact match, before the flags are consulted, so it goes
    // even when flagged individuals are kept or no check exists for it.
    if (std::find(drops.individuals.begin(), drops.individuals.end(), label) != drops.individuals.end())
        return {"named", {}};
    // The checks may cover fewer individuals than there are labels; this bound keeps the index
    // below valid.
    if (!drops.flagged || i >= result.individuals.size())
        return {};
    const IndividualCheck& c = result.individuals[i];
    // The order of these tests picks the one reason recorded when several flags are set.
    if (c.flags & kSelfOfFemale)
        return {IndividualFlagName(kSelfOfFemale), Share(c.maleHeterozygous, c.maleLoci)};
    if (c.flags & kSelfOfMale)
        return {IndividualFlagName(kSelfOfMale), Share(c.femaleHeterozygous, c.femaleLoci)};
    if (c.flags & kOffType)
        return {IndividualFlagName(kOffType), Share(c.invalid, c.genotypes)};
    // Here the figure is the other individual's label, so duplicateOf must be a valid index
    // whenever this flag is set.
    if (c.flags & kDuplicate)
        return {IndividualFlagName(kDuplicate), result.labels[static_cast<std::size_t>(c.duplicateOf)]};
    return {};
}

} // namespace

// The steps build on each other: loci are judged without the dropped individuals, and bins are
// formed without the dropped loci. The names are indexed by locus, as the store is.
PopulationDrops DecideDrops(const DropOptions& drops, const ScreenResult& result, const GenotypeStore& store,
                            const std::vector<std::string_view>& names) {
    PopulationDrops out;
    const std::size_t n = result.labels.size();
    out.individuals.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        auto [reason, figure] = WhyDropped(drops, result, i);
        if (reason.empty())
            continue;
        out.individuals[i] = true;
        ++out.individualsDropped;
        out.rows.push_back({PopulationDrops::Row::kEveryFile, true, result.labels[i], reason, std::move(figure)});
    }

    // The loci, judged on the genotypes of the individuals that stay.
    const std::size_t loci = store.Loci();
    // One byte per locus: bit f means left out of file f, and kWholeLocus marks a locus dropped on
    // its own genotypes.
    out.loci.assign(loci, 0);
    struct LocusRow {
        std::size_t locus;
        int file;
        PopulationDrops::Row row;
    };
    std::vector<LocusRow> rows;
    const CriticalValues distorted(drops.distorted.value_or(0));
    std::vector<std::uint8_t> slots(n);
    for (std::size_t l = 0; l < loci; ++l) {
        const SegType type = store.TypeOf(l);
        if (type == SegType::Unknown)
            continue;
        store.SlotsOf(l, n, slots.data());
        std::uint32_t counts[kSlots] = {};
        std::uint32_t genotypes = 0;
        // A locus may hold fewer genotypes than there are individuals; the absent tail counts
        // neither as missing nor in the total.
        const std::size_t length = std::min(store.GenotypesOf(l), n);
        for (std::size_t i = 0; i < length; ++i)
            if (!out.individuals[i]) {
                ++counts[slots[i]];
                ++genotypes;
            }
        std::string_view reason;
        std::string figure;
        // The first matching reason wins, and a single invalid code among the staying individuals
        // is enough.
        if (drops.invalid && counts[kInvalidSlot] > 0) {
            reason = "invalid codes";
            figure = std::to_string(counts[kInvalidSlot]);
        } else if (drops.missing && static_cast<double>(counts[kMissingSlot]) > *drops.missing * genotypes) {
            // The limit itself is still allowed: at 0.25 with 20 genotypes, 5 missing stay and 6
            // leave with the figure 0.3. With no genotypes, 0 > 0 fails and the locus stays.
            reason = "missing";
            figure = Share(counts[kMissingSlot], genotypes);
        } else if (drops.distorted) {
            const ClassScheme& scheme = SchemeOf(type);
            const std::span<const std::uint32_t> classes(counts, scheme.classes);
            const GoodnessOfFit fit = SegregationStatistic(scheme, classes);
            // The critical values settle the decision, so the p-value is worked out only for loci
            // that leave.
            if (fit.tested && distorted.Below(fit)) {
                reason = "distorted";
                figure = SignificantText(SegregationTest(scheme, classes).p, 6);
            }
        }
        if (reason.empty())
            continue;
        // The mark is added to the locus's own file bits so that the binning below can tell this
        // from a drop in one file.
        out.loci[l] = static_cast<std::uint8_t>(store.FilesOf(l) | PopulationDrops::kWholeLocus);
        rows.push_back({l,
                        PopulationDrops::Row::kEveryFile,
                        {PopulationDrops::Row::kEveryFile, false, std::string(names[l]), reason, std::move(figure)}});
    }

    // Of each bin among the loci that stay in a file, its representative stays there.
    if (drops.binned && result.options.enabled) {
        const LocusBins bins(store, n, &out.individuals);
        for (std::size_t f = 0; f < kFileCount; ++f) {
            const auto bit = static_cast<std::uint8_t>(1u << f);
            std::vector<std::uint32_t> staying;
            // Only kWholeLocus excludes a locus here; being binned out of an earlier file does
            // not, as each file is binned separately.
            for (std::size_t l = 0; l < loci; ++l)
                if ((store.FilesOf(l) & bit) != 0 && (out.loci[l] & PopulationDrops::kWholeLocus) == 0)
                    staying.push_back(static_cast<std::uint32_t>(l));
            if (staying.empty())
                continue;
            const FileBins found =
                result.options.compatibleBins ? bins.Compatible(f, staying) : bins.Identical(f, staying);
            for (const auto& [locus, representative] : found.members) {
                // The members include the representative itself, which must stay.
                if (locus == representative)
                    continue;
                // A locus binned out of files 0 and 1 ends with the value 3 and has two rows.
                out.loci[locus] |= bit;
                rows.push_back({locus,
                                static_cast<int>(f),
                                {static_cast<int>(f), false, std::string(names[locus]), "binned",
                                 std::string(names[representative])}});
            }
        }
    }
    // Binned rows were appended file by file after the others; sorting puts them in locus order,
    // then file order. The individuals' rows are already in out.rows and stay first.
    std::stable_sort(rows.begin(), rows.end(), [](const LocusRow& a, const LocusRow& b) {
        return std::tie(a.locus, a.file) < std::tie(b.locus, b.file);
    });
    for (LocusRow& r : rows)
        out.rows.push_back(std::move(r.row));
    // A locus dropped whole counts once in each file it belongs to, although it has a single row.
    for (std::size_t l = 0; l < loci; ++l)
        for (std::size_t f = 0; f < kFileCount; ++f)
            if (out.loci[l] & (1u << f))
                ++out.lociDropped[f];
    return out;
}

} // namespace quillmar
