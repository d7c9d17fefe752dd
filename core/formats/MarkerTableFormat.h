// SPDX-License-Identifier: GPL-2.0-or-later
// The base of the output formats whose files are a table of markers by individuals, led by lines that count and
// name the individuals (OneMap's raw files, Lep-MAP3's data files, MAPpoly's CSV files): each genotype read for
// what it says of each parent and written in the program's own codes, the names the program cannot take refused.
#pragma once

#include "core/base/HashSet.h"
#include "core/formats/FileFormat.h"
#include "core/formats/GenotypeMeaning.h"
#include "core/formats/IndividualNames.h"
#include "core/formats/LeftOutCounts.h"
#include "core/formats/LocusGenotypes.h"
#include "core/formats/WarningCount.h"
#include "core/lists/HeadLine.h"
#include "core/types/SegregationTypes.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Every genotype is read for what it means in the master file (the allele each parent gave, a dominant score),
// once for all three lines, and written as the program reads that meaning; the per-parent files hold the
// loci that segregate in that parent. A file counts and names the individuals before its markers, so every
// locus it holds has the population's number of individuals (NIND, else the first locus's count; a locus of
// another count is left out): the names are those of the individual names section, else "ind1", "ind2", ....
// A name the program cannot take, a names section of another number of names, refuses the population's files.
// Locus names are taken from the line as read; phase and classification tokens, which none of the programs
// reads, are dropped with a note in the log.
class MarkerTableFormat : public FileFormat {
public:
    MarkerTableFormat();
    ~MarkerTableFormat() override;
    MarkerTableFormat(const MarkerTableFormat&) = delete;
    MarkerTableFormat& operator=(const MarkerTableFormat&) = delete;

    bool WantsAsRead() const override { return true; }
    bool LfLineEnds() const override { return true; }
    bool HasHeader() const override { return false; }
    std::string_view HeaderLineOf(std::string_view /*keyword*/, std::string_view /*upper*/,
                                  std::string_view /*asRead*/) override {
        return {};
    }
    std::string CountLineOf(long long /*loci*/, bool /*atEnd*/) const override { return {}; }
    bool KeepsNamesSection() const override { return false; }
    bool WritesEveryMissingForm() const override { return true; }

    void SetBaseName(std::string_view baseName) final { m_baseName = baseName; }
    void SetNind(long long nind) final { m_nind = nind; }
    void IndividualName(std::string_view name) final;
    // The lines of one locus line (the hot path): its genotypes are read once for all three.
    std::unique_ptr<LocusMade> NewLocusMade() const final;
    void PrepareLocus(std::string_view upper, const LetterCase& asRead, std::size_t number, LocusMade& made,
                      LinePieces* pieces) const final;
    const FileLines& CommitLocus(std::string_view upper, const LetterCase& asRead, LocusMade& made) final;
    // Which files a locus has a line in follows from its type, its name and its number of genotypes.
    bool LinesFollowType() const final { return true; }
    std::vector<HeadLine> LeadingLinesOf(std::size_t file, long long loci) const final;
    // "OneMap reads none of its 7 loci: ...".
    std::string WhyEmpty(std::size_t file) const final;
    std::string WhyRefused(std::size_t file) const final;
    std::vector<std::string> PopulationWarnings(std::string_view shownBaseName, bool written) const final;
    std::vector<std::string> PopulationNotes(std::string_view shownBaseName) const final;

protected:
    // What one file's line of a locus writes for each meaning of a genotype, the separator before it included,
    // and whether that writes as missing a genotype that says something of the parents the line carries.
    struct LineForm {
        std::string start; // after the marker's name (and number)
        std::array<std::string, kMeanings> genotypes;
        std::array<bool, kMeanings> lost{};
    };
    // The most forms one file's line of a type has (see FormOf).
    static constexpr std::size_t kForms = 3;

    // The program's name, as the messages give it.
    virtual std::string_view ProgramName() const = 0;
    // How the warnings name the missing genotype the program reads ("-", "NA").
    virtual std::string_view MissingText() const = 0;
    // Whether a locus of `row` has a line in `file` (0 integrated, 1 female, 2 male).
    virtual bool HasLine(const SegTypeRow& row, std::size_t file) const = 0;
    // Which of the forms of the type's line in `file` a locus's genotypes take (below kForms); 0 unless the
    // program reads a locus of some genotypes in a type of its own.
    virtual std::size_t FormOf(const SegTypeRow& /*row*/, std::size_t /*file*/,
                               const LocusGenotypes& /*genotypes*/) const {
        return 0;
    }
    // The form of a line: made once per population and file for each type and form used.
    virtual LineForm MakeForm(const SegTypeRow& row, std::size_t file, std::size_t form) const = 0;
    // Appends what starts a marker's line, up to its form's start: its name and, where the program wants it,
    // `number`, the locus's number in its population.
    virtual void StartLine(std::string& line, std::string_view name, std::size_t number) const = 0;
    // Why the program cannot take the name of a marker, or of an individual; empty when it can. The reason
    // follows "OneMap cannot take the marker name "A,1": " ("a comma").
    virtual std::string_view MarkerNameFault(std::string_view name) const = 0;
    virtual std::string_view IndividualNameFault(std::string_view name) const = 0;
    // Why the program cannot take the population's base name (the name a format may give the family by).
    virtual std::string_view BaseNameFault(std::string_view /*baseName*/) const { return {}; }
    // Whether the program reads no file with two markers of one name.
    virtual bool NeedsUniqueMarkerNames() const { return false; }
    // How the warning of loci of a known type left out of the integrated file (see HasLine) names them.
    virtual std::string_view LeftOutOfIntegratedWords() const { return "loci left out of the integrated file"; }
    // The first lines of a file of `loci` loci, from the individuals' names in order; a line of one field per
    // individual is made as it is written (see IndividualFieldsLine), never held whole.
    virtual std::vector<HeadLine> HeadOf(std::size_t file, long long loci, const IndividualNames& names) const = 0;
    // The program's own warnings, after the shared ones; `written`: the files were written, not only checked.
    virtual void AddWarnings(std::vector<std::string>& /*out*/, std::string_view /*shownBaseName*/,
                             bool /*written*/) const {}
    // The locus of `name` is left out of `file` for `why` (see WhyEmpty).
    void LeftOut(std::size_t file, std::string_view why);

    // The population's base name (see BaseNameOf).
    const std::string& BaseName() const { return m_baseName; }
    // Split only.
    bool IntegratedOnly() const { return m_integratedOnly; }
    // The lines given to a file (0 integrated, 1 female, 2 male) so far.
    std::size_t LinesIn(std::size_t file) const { return m_got[file]; }
    // The names of the population's individual names section, in order; empty when it has none.
    const std::vector<std::string>& NamesSection() const { return *m_names; }

private:
    struct Slots;
    // With `integratedOnly` ("Split only") only the integrated file is written; the new codes option changes
    // nothing.
    void BeginFormatPopulation(bool integratedOnly, bool newCodes) final;
    LocusFiles FilesOfLocus(std::string_view upper, const LetterCase& asRead) final;
    // Whether a locus of `row` has a line in `file` where its genotypes are those of the population's individuals.
    bool HasFileLine(const SegTypeRow& row, std::size_t file) const;
    // The locus's files, once its type, name and number of genotypes are known; false when it is in none (see
    // LeftOut). `nameHash`: of the name, for the check of names met before; 0 where names are not checked.
    bool Files(const SegTypeRow& row, std::string_view name, std::size_t genotypes, std::uint64_t nameHash);
    // The slots of a form, made when first asked for (by any thread).
    const Slots& SlotsOf(const SegTypeRow& row, std::size_t file, std::size_t form) const;
    // The number of individuals every line has: NIND, else the first locus's count; -1 while neither is known.
    long long Individuals() const;

    bool m_integratedOnly = false;
    std::string m_baseName;
    long long m_nind = -1;
    long long m_firstCount = -1;
    // A population's own: its head lines may share it.
    std::shared_ptr<std::vector<std::string>> m_names = std::make_shared<std::vector<std::string>>();
    std::string m_refused; // why the program could not read the files; empty when it can
    HashSet m_markerNames;
    // The files the current locus belongs in, and is in.
    bool m_wants[3] = {};
    bool m_has[3] = {};
    // Per file: loci that belong in it, lines written, and the loci left out of it per reason.
    std::size_t m_wanted[3] = {};
    std::size_t m_got[3] = {};
    LeftOutCounts m_leftOut;

    WarningCount m_unknownType;
    WarningCount m_otherCount;    // loci of another number of genotypes than the population's, left out
    WarningCount m_notIntegrated; // loci of a type the integrated file does not hold
    WarningCount m_invalidCodes;
    WarningCount m_dominantLost;  // dominant scores written as missing
    WarningCount m_partlyLost;    // genotypes that give one parent's allele only, written as missing
    WarningCount m_tokensDropped; // loci whose phase or classification tokens were dropped

    // The slots of each form made so far, by type, file and form.
    mutable std::mutex m_slotsMaking;
    mutable std::array<std::unique_ptr<Slots>, kTypeCount * 3 * kForms> m_slotsMade;
    mutable std::array<std::atomic<const Slots*>, kTypeCount * 3 * kForms> m_slots{};
    FileLines m_none; // a locus in none of the files
};

} // namespace quillmar
