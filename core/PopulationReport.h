// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "LocusSplit.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quillmar {

// What a run found in one population: a check of the file before a day is spent mapping it.
struct PopulationReport {
    std::string baseName;
    std::vector<std::pair<std::string, std::size_t>> lociByType;  // type text as read, in order of appearance
    std::size_t loci = 0;                                         // locus lines found
    std::size_t integratedLoci = 0, femaleLoci = 0, maleLoci = 0; // loci written to each file
    std::optional<long long> nind;                                // the "NIND" value, when it is a number
    std::size_t wrongGenotypeCount = 0;                           // loci whose genotype count is not NIND
    std::string firstWrongGenotypeCount;
    std::size_t invalidCodes = 0; // loci with a code their type does not know
    std::string firstInvalidLocus, firstInvalidCode;
    std::size_t duplicateNames = 0; // loci whose name came earlier in the population
    std::string firstDuplicateName;
    std::optional<long long> declaredNloc; // the file's own "NLOC" value
    std::size_t unknownTypes = 0;          // loci of an unrecognised segregation type

    bool NlocDiffers() const { return declaredNloc && *declaredNloc != static_cast<long long>(loci); }
    std::size_t Problems() const {
        return wrongGenotypeCount + invalidCodes + duplicateNames + unknownTypes + (NlocDiffers() ? 1 : 0);
    }
};

// The number after the "=" of a header line ("NIND = 90"), when it is one.
std::optional<long long> NumberAfterEquals(std::string_view line);

// Checks the loci of one population as they pass, for its report.
class ReportBuilder {
public:
    void Reset(const std::string& baseName);
    void Nind(std::string_view line) { m_report.nind = NumberAfterEquals(line); }
    void Nloc(std::string_view line) { m_report.declaredNloc = NumberAfterEquals(line); }
    // Whether every form of a missing genotype counts as a valid code: so in the output formats that write each
    // as "--" (the default copies most of them as they are, where the next program may not read them).
    void MissingFormsAreValid(bool valid) { m_missingForms = valid; }
    // One locus line (upper-cased, comments removed) and the files it went to (an output format may leave a
    // locus out of the integrated file).
    void Locus(std::string_view locus, std::string_view type, SegType segType, bool female, bool male,
               bool integrated = true);

    const PopulationReport& Report() const { return m_report; }

private:
    void CountType(std::string_view type);

    PopulationReport m_report;
    bool m_missingForms = false;
    // Hashes, not names: a population of millions of loci must not hold all its names in memory.
    std::unordered_set<std::size_t> m_names;
};

} // namespace quillmar
