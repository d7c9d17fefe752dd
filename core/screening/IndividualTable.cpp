// SPDX-License-Identifier: GPL-2.0-or-later
// The rows of the table of individuals, written as tab-separated text.
#include "core/screening/IndividualTable.h"

#include "core/report/TableText.h"

namespace quillmar {

namespace {

// Writes one tab-separated row for each checked individual under a header of fifteen columns.
// Individuals and labels are read by the same index, so the two must run in parallel. Every row
// needs the header's number of tabs, so a value that does not exist leaves its field empty.
// AppendShare does this for a share of nothing, such as the heterozygous share without any female
// loci, where it would divide by zero.
void AppendShare(std::string& out, std::uint32_t part, std::uint32_t of) {
    if (of > 0)
        AppendTableReal(out, static_cast<double>(part) / of);
}

} // namespace

std::string_view IndividualTableHeader() {
    return "population\tindividual\tgenotypes\tmissing\tmissing_share\tinvalid_codes\tfemale_loci\t"
           "female_heterozygous\tmale_loci\tmale_heterozygous\tmost_alike\tcompared_loci\tagreeing_loci\t"
           "agreeing_share\tflag\n";
}

void AppendIndividualRows(std::string& out, std::string_view population, const ScreenResult& result) {
    for (std::size_t i = 0; i < result.individuals.size(); ++i) {
        const IndividualCheck& c = result.individuals[i];
        const auto tab = [&out] { out.push_back('\t'); };
        AppendTableField(out, population);
        tab();
        AppendTableField(out, result.labels[i]);
        tab();
        AppendTableNumber(out, c.genotypes);
        tab();
        AppendTableNumber(out, c.missing);
        tab();
        AppendShare(out, c.missing, c.genotypes);
        tab();
        AppendTableNumber(out, c.invalid);
        tab();
        AppendTableNumber(out, c.femaleLoci);
        tab();
        AppendShare(out, c.femaleHeterozygous, c.femaleLoci);
        tab();
        AppendTableNumber(out, c.maleLoci);
        tab();
        AppendShare(out, c.maleHeterozygous, c.maleLoci);
        tab();
        if (c.mostAlike >= 0)
            AppendTableField(out, result.labels[static_cast<std::size_t>(c.mostAlike)]);
        tab();
        if (c.mostAlike >= 0) {
            AppendTableNumber(out, c.compared);
            tab();
            AppendTableNumber(out, c.agreeing);
            tab();
            AppendShare(out, c.agreeing, c.compared);
        } else {
            // Stands in for the tabs after compared_loci and agreeing_loci, so that the flag stays
            // in the fifteenth column.
            out.append("\t");
            tab();
        }
        tab();
        // Empty until the first flag is written, so that the separator falls only between flags.
        const char* separator = "";
        const auto flag = [&](std::string_view what) {
            out.append(separator);
            out.append(what);
            separator = "; ";
        };
        for (const IndividualFlag f : {kSelfOfFemale, kSelfOfMale, kOffType})
            if (c.flags & f)
                flag(IndividualFlagName(f));
        // Kept out of the loop because it also names the other individual; duplicateOf must be a
        // valid index whenever this flag is set.
        if (c.flags & kDuplicate) {
            flag(IndividualFlagName(kDuplicate));
            out.append(" of ");
            AppendTableField(out, result.labels[static_cast<std::size_t>(c.duplicateOf)]);
        }
        out.push_back('\n');
    }
}

} // namespace quillmar
