// SPDX-License-Identifier: GPL-2.0-or-later
// The base of the output formats that other mapping programs read as they stand (R/qtl's "mapqtl" reader,
// Crosslink): each genotype read for its meaning from the type table, the per-parent files in the
// pseudo-testcross codes, and the counts of what a program cannot hold.
#pragma once

#include "core/formats/FileFormat.h"
#include "core/formats/LeftOutCounts.h"
#include "core/formats/WarningCount.h"
#include "core/types/SegregationTypes.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar {

// One file's line of a locus in such a format: left out, or its type, the type whose letters its codes are
// written in, and the parents whose alleles and phase it carries (the other parent's allele is written as
// that type's first).
struct LineShape {
    bool present = false;
    std::string_view type;
    const SegTypeRow* letters = nullptr;
    bool female = false;
    bool male = false;
    // A heterozygote with the female's allele first ("kh" beside "hk"); otherwise in allele order.
    bool femaleFirst = false;
    // Dominant scores are written ("h-"); otherwise as "--", and counted.
    bool dominant = false;
};
// Integrated, female, male.
using LineShapes = std::array<LineShape, 3>;

// Every genotype is read for what it means in the master file (the allele each parent gave) and written in
// the codes the program reads; the per-parent files hold pseudo-testcross loci (<lmxll> ll/lm, <nnxnp>
// nn/np, <hkxhk> where both parents segregate in two alleles). Locus names are taken from the line as read.
// What a program cannot hold is left out or written as missing and counted, for the population's warnings.
// Each program's class says which lines a locus gives, which names and phases the program reads, and which
// warnings it gives.
class TestcrossFormat : public FileFormat {
public:
    bool WantsAsRead() const override { return true; }
    bool LfLineEnds() const override { return true; }
    bool NeedsPhaseTokens() const final { return NeedsPhase(); }
    // Neither program reads an individual names section; every missing form is written "--".
    bool KeepsNamesSection() const override { return false; }
    bool WritesEveryMissingForm() const override { return true; }
    // The lines of one locus line; `upper` is the line upper-cased, `asRead` its letters' case. The genotypes
    // are read once for all three lines (the hot path).
    std::unique_ptr<LocusMade> NewLocusMade() const final;
    void PrepareLocus(std::string_view upper, const LetterCase& asRead, std::size_t number, LocusMade& made,
                      LinePieces* pieces) const final;
    const FileLines& CommitLocus(std::string_view upper, const LetterCase& asRead, LocusMade& made) final;
    // The files a locus has a line in follow from its type, its name and its phase token.
    bool LinesFollowType() const final { return true; }
    // The population's NIND value.
    void SetNind(long long nind) override { m_nind = nind; }
    // "R/qtl reads none of its 7 loci: 5 without a phase token, 2 of types it does not know".
    std::string WhyEmpty(std::size_t file) const override;
    bool LeavesOutForPhase(std::size_t file) const override;
    void WritePhaseTokens(bool write) override { m_writePhaseTokens = write; }

protected:
    // The program's name, as WhyEmpty gives it.
    virtual std::string_view ProgramName() const = 0;
    // Counts afresh for a new population.
    virtual void ResetCounts() = 0;
    // Whether the program reads a locus of this name; one it does not read is left out of every file, and
    // counted by the program's class (NameNotRead, which tells LeftOut).
    virtual bool ReadsName(std::string_view /*name*/) const { return true; }
    virtual void NameNotRead(std::string_view /*name*/) {}
    // The lines of a locus of `row`. With Split only, the per-parent lines are left out by the base. What the
    // program's class counts of a locus of `row` named `name` (as read) for them goes to ShapesTaken.
    virtual LineShapes ShapesOf(const SegTypeRow& row) const = 0;
    virtual void ShapesTaken(const SegTypeRow& /*row*/, std::string_view /*name*/) {}
    // Whether the program reads no line without the master's phase of each parent the line carries: such a
    // line is left out, unless phase tokens are to be written (WritePhaseTokens); otherwise phase 0 is written
    // where the master gives none.
    virtual bool NeedsPhase() const = 0;
    // A locus written in at least one file, with its number of genotypes and its longest line.
    virtual void Written(std::string_view /*name*/, std::size_t /*genotypes*/, std::size_t /*longestLine*/) {}

    // The pseudo-testcross line of a parent (`female`, or the male) of a locus of `row` that segregates in it.
    static LineShape TestcrossLine(const SegTypeRow& row, bool female, bool femaleFirst, bool dominant);
    // The locus is left out of `file` (0 integrated, 1 female, 2 male) for `why` ("of types it does not know"),
    // which WhyEmpty gives after the count of the loci left out for it, when the file would then hold none.
    void LeftOut(std::size_t file, std::string_view why);

    // Split only.
    bool IntegratedOnly() const { return m_integratedOnly; }
    long long Nind() const { return m_nind; }
    std::size_t FirstCount() const { return m_firstCount; }

    // The counts every such format keeps; each program's class chooses the warnings it gives.
    WarningCount m_unknownType;
    WarningCount m_noPhase;      // loci without the phase a line needs, left out of that line's file
    WarningCount m_invalidCodes; // genotype codes not valid for their type, written as "--"
    WarningCount m_dominant;     // dominant scores written as "--"
    // Loci written with another number of genotypes than the first: neither program reads such a file.
    WarningCount m_otherCount;

private:
    // With `integratedOnly` ("Split only") only the integrated file is written, and only what it leaves out is
    // counted. The new codes option changes nothing: the per-parent files are always in the pseudo-testcross
    // codes.
    void BeginFormatPopulation(bool integratedOnly, bool newCodes) final;
    // Presence from the type, the name and the first phase token, without reading the genotypes.
    LocusFiles FilesOfLocus(std::string_view upper, const LetterCase& asRead) final;
    // The files the locus belongs in, counted.
    void Want(const SegTypeRow& row);
    // The lines of a locus whose type and name the program reads: its phase, as the first phase token gives
    // it, and which lines are left out for want of a phase the master does not give.
    LineShapes ShapesOf(const SegTypeRow& row, std::string_view firstPhase, char (&phase)[2], bool (&noPhase)[3]) const;

    bool m_integratedOnly = false;
    std::size_t m_firstCount = 0;
    bool m_wroteLocus = false;
    long long m_nind = -1; // none given
    // The files the current locus belongs in.
    bool m_wants[3] = {};
    // Per file: loci that belong in it, lines written, and the loci left out of it per reason, in the order met.
    std::size_t m_wanted[3] = {};
    std::size_t m_got[3] = {};
    LeftOutCounts m_leftOut;
    bool m_writePhaseTokens = false;
};

} // namespace quillmar
