// SPDX-License-Identifier: GPL-2.0-or-later
// The counts of a VCF import and their text.
#include "core/vcf/VcfSummary.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace quillmar {

// Turns the counts of an import into the lines the user reads. Lines goes through the families in
// order and gives for each its markers by type, its dropped sites and missing genotypes by reason,
// and the individuals and markers with the most impossible genotypes; Row sets out a label with
// its count and Share a percentage. The counts are arrays indexed by the enums' values, so an
// enum, its number of reasons and its texts here must change together.
std::string_view DropReasonText(DropReason reason) {
    switch (reason) {
    case DropReason::ParentMissing:
        return "parent missing";
    case DropReason::ParentsDisagree:
        return "parent replicates disagree";
    case DropReason::NotInformative:
        return "not informative";
    case DropReason::MoreThanFourAlleles:
        return "more than four alleles";
    case DropReason::Ploidy:
        return "ploidy not 2";
    case DropReason::NotBiallelic:
        return "not biallelic";
    case DropReason::NotSnp:
        return "not a SNP";
    case DropReason::TooManyImpossible:
        return "too many impossible genotypes";
    case DropReason::TooManyMissing:
        return "too many missing genotypes";
    case DropReason::NoGenotypes:
        return "no genotype calls (no FORMAT/GT)";
    case DropReason::ProgenySegregate:
        return "not informative, but the progeny segregate";
    }
    // Reached only by a value without a case above, so a reason added to the enum alone would show
    // as this.
    return "?";
}

// The words for low depth and low quality name the progeny's options, not the parents', since only
// progeny genotypes are counted under these reasons.
std::string_view MissingReasonText(MissingReason reason) {
    switch (reason) {
    case MissingReason::NotCalled:
        return "not called";
    case MissingReason::PartlyCalled:
        return "partly called";
    case MissingReason::LowDepth:
        return "below --min-dp";
    case MissingReason::LowQuality:
        return "below --min-gq";
    case MissingReason::Impossible:
        return "impossible";
    }
    return "?";
}

// The start value sets the type of the sum: a plain 0 would add up in int.
std::uint64_t FamilySummary::Written() const {
    return std::accumulate(written.begin(), written.end(), std::uint64_t{0});
}

// Takes in ProgenySegregate as well, which Lines shows within the NotInformative row, so the rows
// by reason add up to this total.
std::uint64_t FamilySummary::Dropped() const {
    return std::accumulate(dropped.begin(), dropped.end(), std::uint64_t{0});
}

namespace {

// "  label ..... count", the counts right-aligned in one column; or the label and the count apart by a tab.
std::string Row(VcfSummary::Layout layout, int indent, std::string_view label, std::uint64_t count) {
    std::string line(static_cast<std::size_t>(indent), ' ');
    line += label;
    char number[32];
    std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(count));
    const std::size_t width = 44;
    // A label too long for the column still gets one space before its count; without that case the
    // unsigned subtraction would wrap round, as for 50 characters against 44.
    if (layout == VcfSummary::Layout::Tabbed)
        line += '\t';
    else
        line += std::string(line.size() + 1 < width ? width - line.size() : 1, ' ');
    line += std::string(number);
    return line;
}

// A whole of 0, as when no marker was written, gives "0.0 %" instead of dividing by zero; 1 of 8
// gives "12.5 %".
std::string Share(std::uint64_t part, std::uint64_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%",
                  whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

} // namespace

std::vector<std::string> VcfSummary::Lines(Layout layout) const {
    // Hides the function of the same name, which is why the call inside is qualified.
    const auto Row = [layout](int indent, std::string_view label, std::uint64_t count) {
        return quillmar::Row(layout, indent, label, count);
    };
    std::vector<std::string> lines;
    lines.push_back(Row(0, "sites read", sitesRead));
    for (const FamilySummary& family : families) {
        lines.push_back("population " + family.name + " (" + std::to_string(family.progeny.size()) + " progeny):");
        lines.push_back(Row(2, "markers written", family.Written()));
        // The written counts are held in the order of kMarkerTypes; a change of that order must
        // reach whatever fills them.
        for (std::size_t t = 0; t < kMarkerTypes.size(); ++t)
            lines.push_back(Row(4, kMarkerTypes[t], family.written[t]));
        lines.push_back(Row(2, "sites dropped", family.Dropped()));
        const auto droppedFor = [&family](DropReason r) { return family.dropped[static_cast<std::size_t>(r)]; };
        for (std::size_t r = 0; r < kDropReasons; ++r) {
            const auto reason = static_cast<DropReason>(r);
            if (reason == DropReason::ProgenySegregate)
                continue;
            // The sites whose progeny segregate are not informative too, and told among them.
            if (reason == DropReason::NotInformative) {
                // With 30 sites not informative and 5 more whose progeny segregate, this row says
                // 35 and the one below it 5.
                lines.push_back(
                    Row(4, DropReasonText(reason), droppedFor(reason) + droppedFor(DropReason::ProgenySegregate)));
                if (droppedFor(DropReason::ProgenySegregate) != 0)
                    lines.push_back(Row(6, "with segregating progeny", droppedFor(DropReason::ProgenySegregate)));
                continue;
            }
            // Goes by the enum's order: reasons before NotBiallelic are listed even at 0, the
            // later ones only with a count. A new reason's place in the enum therefore decides how
            // it is shown.
            if (family.dropped[r] != 0 || r < static_cast<std::size_t>(DropReason::NotBiallelic))
                lines.push_back(Row(4, DropReasonText(reason), family.dropped[r]));
        }
        // One genotype per individual and written marker, the same ground the missing counts
        // cover: 200 markers and 100 progeny make 20000, of which 500 missing are 2.5 %.
        const std::uint64_t genotypes = family.Written() * family.progeny.size();
        std::uint64_t missing = 0;
        for (const std::uint64_t n : family.missing)
            missing += n;
        lines.push_back(Row(2, "progeny genotypes missing", missing) + " (" + Share(missing, genotypes) + ")");
        for (std::size_t r = 0; r < kMissingReasons; ++r)
            lines.push_back(Row(4, MissingReasonText(static_cast<MissingReason>(r)), family.missing[r]));
        // A mislabelled or selfed plant shows up here: far more impossible genotypes than its sibs.
        std::vector<std::size_t> order(family.impossible.size());
        // Positions are sorted rather than counts, so that each count still leads to its name in
        // progeny, which must run parallel to impossible. Being stable, the sort leaves equal
        // counts in the progeny's order.
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return family.impossible[a] > family.impossible[b]; });
        std::string most;
        // Names five at most and stops at the first 0, after which the sorted rest are 0 too.
        // Counts of 0, 7 and 2 give the order 1, 2, 0 and two names.
        for (std::size_t i = 0; i < order.size() && i < 5 && family.impossible[order[i]] > 0; ++i)
            most += (most.empty() ? "" : ", ") + family.progeny[order[i]] + " " +
                    std::to_string(family.impossible[order[i]]) + " (" +
                    Share(family.impossible[order[i]], family.Written()) + ")";
        lines.push_back("  individuals with the most impossible genotypes: " + (most.empty() ? "none" : most));
        std::string markers;
        // Shown in the order the list holds; nothing is sorted or cut here.
        for (const auto& [name, count] : family.mostImpossibleMarkers)
            markers += (markers.empty() ? "" : ", ") + name + " " + std::to_string(count);
        lines.push_back("  markers with the most impossible genotypes: " + (markers.empty() ? "none" : markers));
    }
    return lines;
}

} // namespace quillmar
