// SPDX-License-Identifier: GPL-2.0-or-later
// What a run found in one population, and the builder that checks each locus as it passes.
#pragma once

#include "core/base/HashSet.h"
#include "core/report/PopulationDetails.h"
#include "core/report/Segregation.h"
#include "core/screening/DropOptions.h"
#include "core/screening/PopulationScreen.h"
#include "core/screening/ScreenResult.h"
#include "core/screening/ScreeningOptions.h"
#include "core/types/SegregationTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar {

// Whether a population's NLOC value, when it has one that is a number, differs from the loci it has.
inline bool NlocDiffers(std::optional<long long> declaredNloc, std::size_t loci) {
    return declaredNloc && *declaredNloc != static_cast<long long>(loci);
}

// What a run found in one population: a check of the file before a day is spent mapping it.
struct PopulationReport {
    std::string baseName;
    std::vector<std::pair<std::string, std::size_t>> lociByType;  // type text as read, in order of appearance
    std::size_t loci = 0;                                         // locus lines found
    std::size_t integratedLoci = 0, femaleLoci = 0, maleLoci = 0; // loci written to each file
    std::optional<long long> nind;                                // the "NIND" value, when it is a number
    std::optional<std::string> badNind; // a "NIND" value that is not a positive whole number, as written
    std::size_t wrongGenotypeCount = 0; // loci whose genotype count is not NIND
    std::string firstWrongGenotypeCount;
    std::size_t invalidCodes = 0; // loci with a code their type does not know
    std::string firstInvalidLocus, firstInvalidCode;
    std::size_t duplicateNames = 0; // loci whose name came earlier in the population
    std::string firstDuplicateName;
    std::optional<long long> declaredNloc; // the file's own "NLOC" value
    std::size_t unknownTypes = 0;          // loci of an unrecognised segregation type

    // Segregation distortion and missing data. Findings, not problems, unless limits were set (ReportLimits).
    std::size_t testedLoci = 0;                    // loci whose segregation was tested
    std::size_t distorted01 = 0, distorted001 = 0; // of them, with p < 0.01 and p < 0.001
    std::string mostDistorted;                     // the locus of the smallest p, when one was tested
    GoodnessOfFit mostDistortedFit;
    double missingLimit = kDefaultMissingLimit; // the share of missing genotypes that is too many
    std::size_t lociMissing = 0;                // loci with more than that missing
    std::string firstLocusMissing;
    std::size_t individuals = 0;        // individuals seen (genotype positions of the loci)
    std::size_t individualsMissing = 0; // individuals with more than missingLimit missing
    std::string firstIndividualMissing; // by name, or as "individual N"
    bool missingIsProblem = false;      // a limit was given: the two counts above are problems
    std::optional<double> minP;         // loci below this p are problems
    std::size_t lociBelowMinP = 0;
    std::string firstLocusBelowMinP;
    // The run's warnings of faults given while it read the population, or after the report of the one before it:
    // problems in a check (see ReportLimits).
    std::size_t warnings = 0;
    bool warningsAreProblems = false;
    // Locus by locus and individual by individual, when the host kept them (see ReportBuilder::KeepDetails).
    std::shared_ptr<const PopulationDetails> details;
    // The checks of individuals and identical loci, and what the files leave out when drops were asked for;
    // null when the run made none (see ReportBuilder::SetScreening).
    std::shared_ptr<const ScreenResult> screen;

    static constexpr double kDefaultMissingLimit = 0.2;

    bool NlocDiffers() const { return quillmar::NlocDiffers(declaredNloc, loci); }
    // The problems of every check (see ReportChecks), added up.
    std::size_t Problems() const;
};

// "1 problem", "3 problems".
std::string ProblemCount(std::size_t problems);
// The log line of a population with problems: "cp1: 3 problems, see report".
std::string ProblemsLogLine(const PopulationReport& report);

// Limits that make the findings on missing data and distortion problems (and so fail a check).
struct ReportLimits {
    std::optional<double> maxMissing; // a locus or an individual missing more than this share of genotypes
    std::optional<double> minP;       // a locus whose segregation test gives a p below this
    bool warningsAreProblems = false; // the run's warnings of faults (a check counts them)
};

// The number after the "=" of a header line ("NIND = 90"), when it is one.
std::optional<long long> NumberAfterEquals(std::string_view line);

// Where the rows of the per-locus table go as the loci are checked, one row per locus in file order (see
// LocusTableFile). The rows of a population that is never reported come too; the sink drops them.
class LocusRowSink {
public:
    virtual ~LocusRowSink() = default;
    virtual void Row(std::string_view population, const PopulationDetails::Row& row) = 0;
};

// Checks the loci of one population as they pass, for its report.
class ReportBuilder {
public:
    // Individuals are followed up to this many genotypes per locus; no population comes near it.
    static constexpr std::size_t kMaxIndividuals = std::size_t{1} << 20;

    // Settings for every population that follows.
    void SetLimits(const ReportLimits& limits) { m_limits = limits; }
    // Whether each report carries its PopulationDetails (some 30 bytes a locus besides its name).
    void KeepDetails(bool keep) { m_keepDetails = keep; }
    // Where each locus's table row goes as it is checked; null: nowhere. The row is the one the details give.
    void SendRowsTo(LocusRowSink* rows) { m_rows = rows; }
    // The checks of individuals and identical loci (when `screening.enabled`), and the drops to decide at the end
    // of each population (when any is asked for); see PopulationScreen.
    void SetScreening(const ScreeningOptions& screening, const DropOptions& drops) {
        m_screening = screening;
        m_drops = drops;
    }

    void Reset(const std::string& baseName);
    // A "NIND" line: its value must be a positive whole number.
    void Nind(std::string_view line);
    void Nloc(std::string_view line) { m_report.declaredNloc = NumberAfterEquals(line); }
    // Whether every form of a missing genotype counts as missing rather than invalid: so in the output formats
    // that write each as "--" (the default copies most of them as they are, where the next program may not
    // read them).
    void MissingFormsAreValid(bool valid) {
        m_missingForms = valid;
        m_screen.MissingFormsAreValid(valid);
    }
    // The checks of individuals and identical loci of this population, made already (as it was read ahead to
    // decide its drops): the report takes them and makes none of its own. After Reset, before the first locus.
    void AdoptScreen(std::shared_ptr<const ScreenResult> screen) { m_adopted = std::move(screen); }
    // One locus line (upper-cased, comments removed, its name as the master writes it, or given apart as
    // `nameAsRead`) and the files it went to (an output format may leave a locus out of the integrated file).
    // Names are told apart ignoring case.
    void Locus(std::string_view locus, std::string_view type, SegType segType, bool female, bool male,
               bool integrated = true, std::string_view nameAsRead = {});
    // One line of the population's "individual names:" section (comment removed): the next individual's name.
    void IndividualName(std::string_view line);

    // Works out the figures over the individuals; the report is complete once this returns. `warnings`: the
    // run's warnings of faults that go with the population (see PopulationReport::warnings).
    const PopulationReport& Finish(std::size_t warnings = 0);
    const PopulationReport& Report() const { return m_report; }

private:
    std::size_t CountType(std::string_view type);
    void Segregation(std::string_view name, std::size_t typeIndex, SegType segType, std::uint32_t (&slots)[kSlots],
                     std::uint64_t genotypes, std::uint8_t flags);

    ReportLimits m_limits;
    bool m_keepDetails = false;
    LocusRowSink* m_rows = nullptr;
    PValueMemo m_rowPValues{std::size_t{1} << 16};
    // Loci are judged by their statistic against critical values; p-values are worked out only for the most
    // distorted locus of each df (the largest statistic), at the end.
    CriticalValues m_at01{0.01}, m_at001{0.001}, m_atMinP;
    struct Candidate {
        double chiSquare = -1;
        std::size_t locus = 0;
        std::string name;
    };
    std::array<Candidate, kMaxClasses> m_mostDistorted; // by df
    std::size_t m_locus = 0;                            // loci of the population so far
    std::size_t m_mostDistortedLocus = 0;
    PopulationReport m_report;
    std::shared_ptr<PopulationDetails> m_details;
    bool m_missingForms = false;
    ScreeningOptions m_screening;
    DropOptions m_drops;
    bool m_screens = false; // the population is screened here
    PopulationScreen m_screen;
    std::shared_ptr<const ScreenResult> m_adopted;
    // Hashes, not names: a population of millions of loci must not hold all its names in memory.
    HashSet m_names;
    std::string m_upperName;
    // Per genotype position: missing genotypes, and how many loci had exactly that many genotypes (so each
    // genotype costs no count of its own).
    std::vector<std::uint32_t> m_individualMissing;
    std::vector<std::uint32_t> m_lociOfLength;
    std::vector<std::uint32_t> m_missingAt; // room for the positions of one locus's missing genotypes
    std::string m_individualNames;
    std::vector<std::size_t> m_individualNameEnds;
};

} // namespace quillmar
