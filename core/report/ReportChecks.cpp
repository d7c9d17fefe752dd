// SPDX-License-Identifier: GPL-2.0-or-later
// The rows of the population report's checks.
#include "core/report/ReportChecks.h"

#include "core/report/PopulationReport.h"

namespace quillmar {

namespace {

using Report = PopulationReport;

// Returns a bare number: std::to_string gives a std::string, which converts to FigureText on
// return, so rows with no name to show can use it directly as their value.
FigureText Count(std::size_t n) {
    return std::to_string(n);
}

// "0", or the count with the first offender: "2 (first L5)".
FigureText CountWithFirst(std::size_t n, std::string_view first) {
    // With nothing counted there is no first offender, so the brackets are left out altogether and
    // `first` is not read.
    if (n == 0)
        return std::string("0");
    FigureText text(std::to_string(n) + " (first ");
    // The name goes in through Name and the words around it through Words, so the text keeps the
    // two apart. For n = 2 and "L5" the pieces are "2 (first ", "L5" and ")".
    text.Name(first).Words(")");
    return text;
}

// For checks with no middle state: a figure is a problem or it is unmarked. Figures that can be
// mere findings go through DistortionMark, MissingMark or BinsMark instead.
CheckMark ProblemIf(bool problem) {
    return problem ? CheckMark::Problem : CheckMark::None;
}

// Distortion is a finding, and a problem of every distortion figure once --min-p finds loci below it.
CheckMark DistortionMark(const Report& r, bool found) {
    // Tested before `found`, so even a figure of zero is marked. With --min-p 0.05 and the most
    // distorted locus at p = 0.03, no locus is below 0.01, yet the rows for p < 0.01, p < 0.001
    // and the most distorted locus are all marked as problems.
    if (r.lociBelowMinP > 0)
        return CheckMark::Problem;
    return found ? CheckMark::Finding : CheckMark::None;
}

// Missing data is a finding, and a problem once --max-missing is given.
CheckMark MissingMark(const Report& r, std::size_t found) {
    // Zero has to be ruled out first: otherwise a population with nothing missing would be marked
    // as a problem whenever a limit was given.
    if (found == 0)
        return CheckMark::None;
    return r.missingIsProblem ? CheckMark::Problem : CheckMark::Finding;
}

// The counting side of MissingMark. Both hang on missingIsProblem, so a figure adds to the problem
// total exactly when its mark is Problem: with 4 found, 4 are counted when a limit was given and 0
// when not.
std::size_t MissingProblems(const Report& r, std::size_t found) {
    return r.missingIsProblem ? found : 0;
}

// Takes the report only to fit the signature the table's `printed` functions share. Rows using it
// are printed even when their figure is 0.
bool Always(const Report&) {
    return true;
}

// For rows that only inform, and for those whose loci another row counts. The distortion rows use
// it although DistortionMark may mark them as problems: below_min_p counts those loci, and
// counting them here as well would add one locus several times.
std::size_t NoProblem(const Report&) {
    return 0;
}

// For plain totals, such as the loci tested or the individuals seen, where no value is good or bad
// in itself.
CheckMark NoMark(const Report&) {
    return CheckMark::None;
}

// A most distorted locus exists as soon as one was tested, however well it fits its ratio. The p
// limit here is the one of the distorted_01 row, so a best candidate with p = 0.3 is still printed
// but gets no mark of its own.
bool MostDistortedFound(const Report& r) {
    return !r.mostDistorted.empty() && r.mostDistortedFit.p < 0.01;
}

// The warnings row takes its count, its mark and whether it is printed from this one function, so
// without warningsAreProblems the row disappears and adds nothing, even when r.warnings is not
// zero.
std::size_t WarningProblems(const Report& r) {
    return r.warningsAreProblems ? r.warnings : 0;
}

// The checks of individuals and identical loci.
bool JudgedIndividuals(const Report& r) {
    // The order matters: `screen` is null when the run made no checks, and it can be present with
    // `enabled` off, as when only drops were asked for. The rows for selfs, off-types and
    // duplicates read r.screen in their label and value without testing it, and rely on this
    // having returned true.
    return r.screen && r.screen->options.enabled && r.screen->JudgedIndividuals();
}

// `flags` is a mask, and an individual with one or more of its bits set counts once. With
// kSelfOfFemale | kSelfOfMale, an individual carrying both bits adds 1, not 2. A report without a
// screen gives 0.
std::size_t IndividualsWith(const Report& r, std::uint8_t flags) {
    std::size_t n = 0;
    if (r.screen)
        for (const IndividualCheck& c : r.screen->individuals)
            n += (c.flags & flags) != 0 ? 1 : 0;
    return n;
}

// "0", or the count and the first few individuals, each with its figure: "2 (P7, self of the female; P9, ...)".
constexpr std::size_t kIndividualsNamed = 5;
// Walks the individuals in their stored order and hands each one with a wanted flag to `describe`,
// straight after its name is written. `describe` appends to the text itself, so it must bring its
// own leading punctuation, such as ", " or ": ".
template <typename Describe> FigureText NamedIndividuals(const Report& r, std::uint8_t flags, Describe describe) {
    const std::size_t n = IndividualsWith(r, flags);
    if (n == 0)
        return std::string("0");
    // The full count leads, even when fewer individuals are named after it.
    FigureText text(std::to_string(n) + " (");
    std::size_t named = 0;
    // The pointer can be followed here because IndividualsWith returns 0 for a null screen, and
    // that case has already left.
    const ScreenResult& s = *r.screen;
    // `labels` runs parallel to `individuals`, so one index serves both. The walk ends once
    // kIndividualsNamed have been written, which spares the rest of a large population.
    for (std::size_t i = 0; i < s.individuals.size() && named < kIndividualsNamed; ++i) {
        const IndividualCheck& c = s.individuals[i];
        if ((c.flags & flags) == 0)
            continue;
        // The increment comes after the comparison, so the first individual gets no separator and
        // each later one gets "; " before its name.
        if (named++ > 0)
            text.Words("; ");
        text.Name(s.labels[i]);
        describe(text, c);
    }
    // The ellipsis shows that the list was cut. With n = 7 five are named and the text ends in ";
    // ...)"; with n = 5 it ends in ")".
    return text.Words(n > named ? "; ...)" : ")");
}

// Passes PercentText a share, not a percentage: 3 of 12 gives 0.25. The cast keeps the division
// from being done in whole numbers, and an `of` of 0 gives a share of 0 instead of a division by
// zero.
std::string ShareText(std::uint32_t part, std::uint32_t of) {
    return PercentText(of > 0 ? static_cast<double>(part) / of : 0);
}

// A file's bins are shown when it has some, or loci enough to say it has none.
bool FileBinned(const Report& r, std::size_t file) {
    // `checked` must hold for both alternatives. One bin is enough to show the file however few
    // loci it has; without bins, it needs at least kLeastLoci loci. The null test also covers
    // BinsMark, which calls this before it reads the bins.
    return r.screen && r.screen->bins[file].checked &&
           (r.screen->bins[file].bins > 0 || r.screen->bins[file].loci >= ScreenResult::kLeastLoci);
}

// Reads r.screen untested, so it may be called only when FileBinned holds, as the bins rows ensure
// through `printed`. With 4 binned loci in a single bin it gives "4 in 1 bin"; with 12 in 5 bins,
// "12 in 5 bins". The bracketed note is added when the bins were made with compatible genotypes
// too.
FigureText BinsText(const Report& r, std::size_t file) {
    const FileBins& bins = r.screen->bins[file];
    return std::to_string(bins.Binned()) + " in " + std::to_string(bins.bins) + (bins.bins == 1 ? " bin" : " bins") +
           (bins.compatible ? " (identical or compatible)" : "");
}

// Bins are a finding at most and are not counted as problems. A file shown only because it has
// enough loci to report zero bins stays unmarked.
CheckMark BinsMark(const Report& r, std::size_t file) {
    return FileBinned(r, file) && r.screen->bins[file].bins > 0 ? CheckMark::Finding : CheckMark::None;
}

// Both steps are needed: the screen may be null, and a screen made for the checks alone has no
// `drops`. The dropped_* rows dereference both on the strength of this test.
bool Dropping(const Report& r) {
    return r.screen && r.screen->drops.has_value();
}

// The loci a file leaves out; the file is shown when it is written or leaves some out.
bool FileDropping(const Report& r, std::size_t file, std::size_t written) {
    // The second condition keeps a file in the report when every locus was dropped: with 0 written
    // and 12 dropped the row still appears, and it explains the empty file.
    return Dropping(r) && (written > 0 || r.screen->drops->lociDropped[file] > 0);
}

constexpr int kNoColumn = ReportCheck::kNoColumn;

// Call `printed` before `label` or `value`: several of these dereference what only `printed`
// vouches for, such as badNind, minP or screen. The functions of the table's columns need no such
// guard: where `cell` is given it tests for itself, and where it is null the row's `value` reads
// plain counts and names. Column numbers run from 0 to 10 without repeats but not in row order,
// since nloc is 4 and comes after unknown_types, which is 5. The lambdas capture nothing, so the
// table can be constexpr.
constexpr ReportCheck kChecks[] = {
    {.key = "nind",
     .problems = [](const Report& r) -> std::size_t { return r.badNind ? 1 : 0; },
     .mark = [](const Report& r) { return ProblemIf(r.badNind.has_value()); },
     .printed = [](const Report& r) { return r.badNind.has_value(); },
     .label = [](const Report&) { return std::string("NIND value"); },
     .value =
         [](const Report& r) {
             // The file's own text is quoted back, so a value of 90x reads "90x" is not a positive
             // whole number. Dereferencing badNind relies on `printed`, which tests it.
             FigureText text(std::string("\""));
             text.Name(*r.badNind).Words("\" is not a positive whole number");
             return text;
         },
     .column = 0,
     .caption = "NIND",
     .tooltip = "The population's NIND value; highlighted when it is not a positive whole number",
     .cell =
         [](const Report& r) {
             // The cell covers all three states, where the printed row appears only for a bad
             // value: the number if there is one, else the bad text as written, else "none" for a
             // population without NIND.
             if (r.nind)
                 return FigureText(std::to_string(*r.nind));
             if (r.badNind)
                 return FigureText().Name(*r.badNind);
             return FigureText(std::string("none"));
         },
     .namesLocus = false},
    {.key = "genotype_count",
     .problems = [](const Report& r) { return r.wrongGenotypeCount; },
     .mark = [](const Report& r) { return ProblemIf(r.wrongGenotypeCount > 0); },
     .printed = [](const Report& r) { return !r.badNind; },
     .label =
         [](const Report& r) {
             // The row is also printed when the population has no NIND at all, so the label may
             // name the number only when there is one, as in "genotype count not 90".
             return r.nind ? "genotype count not " + std::to_string(*r.nind) : std::string("genotype count");
         },
     .value =
         [](const Report& r) {
             // Without NIND there is nothing to compare with, and wrongGenotypeCount says nothing.
             // Printing its 0 would read as a check that passed.
             return r.nind ? CountWithFirst(r.wrongGenotypeCount, r.firstWrongGenotypeCount)
                           : FigureText(std::string("not checked (no NIND value)"));
         },
     .column = 1,
     .caption = "Genotypes\nnot NIND",
     .tooltip = "Loci whose number of genotypes is not the NIND value",
     .cell =
         [](const Report& r) {
             return r.nind ? CountWithFirst(r.wrongGenotypeCount, r.firstWrongGenotypeCount)
                           : FigureText(std::string("not checked"));
         },
     .namesLocus = false},
    {.key = "invalid_codes",
     .problems = [](const Report& r) { return r.invalidCodes; },
     .mark = [](const Report& r) { return ProblemIf(r.invalidCodes > 0); },
     .printed = Always,
     .label = [](const Report&) { return std::string("loci with invalid genotype codes"); },
     .value =
         [](const Report& r) {
             // CountWithFirst does not fit here because the first offender is a pair, the locus
             // and its code: 3 loci, the first being L7 with code XX, give "3 (first L7 XX)".
             if (r.invalidCodes == 0)
                 return FigureText(std::string("0"));
             FigureText text(std::to_string(r.invalidCodes) + " (first ");
             text.Name(r.firstInvalidLocus).Words(" ").Name(r.firstInvalidCode).Words(")");
             return text;
         },
     .column = 2,
     .caption = "Invalid\ncodes",
     .tooltip = "Loci with a genotype code their type does not know",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "duplicate_names",
     .problems = [](const Report& r) { return r.duplicateNames; },
     .mark = [](const Report& r) { return ProblemIf(r.duplicateNames > 0); },
     .printed = Always,
     .label = [](const Report&) { return std::string("duplicate locus names"); },
     .value = [](const Report& r) { return CountWithFirst(r.duplicateNames, r.firstDuplicateName); },
     .column = 3,
     .caption = "Duplicate\nnames",
     .tooltip = "Loci whose name came earlier in the population",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "unknown_types",
     .problems = [](const Report& r) { return r.unknownTypes; },
     .mark = [](const Report& r) { return ProblemIf(r.unknownTypes > 0); },
     .printed = Always,
     .label = [](const Report&) { return std::string("loci of unknown type"); },
     .value = [](const Report& r) { return Count(r.unknownTypes); },
     .column = 5,
     .caption = "Unknown\ntype",
     .tooltip = "Loci of a segregation type Quillmar does not split",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "nloc",
     .problems = [](const Report& r) -> std::size_t { return r.NlocDiffers() ? 1 : 0; },
     .mark = [](const Report& r) { return ProblemIf(r.NlocDiffers()); },
     .printed = [](const Report& r) { return r.declaredNloc.has_value(); },
     .label = [](const Report&) { return std::string("NLOC in the file"); },
     .value =
         [](const Report& r) {
             // Shown whether or not it agrees: an NLOC of 500 with 498 loci found gives "500
             // (differs)", and with 500 found just "500". The dereference relies on `printed`.
             return FigureText(std::to_string(*r.declaredNloc) + (r.NlocDiffers() ? " (differs)" : ""));
         },
     .column = 4,
     .caption = "NLOC\nin file",
     .tooltip = "The file's own NLOC value; highlighted when it is not the loci found",
     .cell = [](const Report& r) { return r.declaredNloc ? Count(*r.declaredNloc) : FigureText(); },
     .namesLocus = false},
    {.key = "tested_loci",
     .problems = NoProblem,
     .mark = NoMark,
     .printed = Always,
     .label = [](const Report&) { return std::string("loci tested for distortion"); },
     .value = [](const Report& r) { return Count(r.testedLoci); },
     .column = kNoColumn,
     .caption = {},
     .tooltip = {},
     .cell = nullptr,
     .namesLocus = false},
    {.key = "distorted_01",
     .problems = NoProblem,
     .mark = [](const Report& r) { return DistortionMark(r, r.distorted01 > 0); },
     .printed = Always,
     .label = [](const Report&) { return std::string("distorted at p < 0.01"); },
     .value = [](const Report& r) { return Count(r.distorted01); },
     .column = 6,
     .caption = "Distorted\np < 0.01",
     .tooltip = "Loci whose genotype counts depart from the ratio of their type (chi-square test) with p < 0.01",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "distorted_001",
     .problems = NoProblem,
     .mark = [](const Report& r) { return DistortionMark(r, r.distorted001 > 0); },
     .printed = Always,
     .label = [](const Report&) { return std::string("distorted at p < 0.001"); },
     .value = [](const Report& r) { return Count(r.distorted001); },
     .column = 7,
     .caption = "Distorted\np < 0.001",
     .tooltip = "Loci whose genotype counts depart from the ratio of their type with p < 0.001",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "most_distorted",
     .problems = NoProblem,
     .mark = [](const Report& r) { return DistortionMark(r, MostDistortedFound(r)); },
     .printed = [](const Report& r) { return !r.mostDistorted.empty(); },
     .label = [](const Report&) { return std::string("most distorted locus"); },
     .value =
         [](const Report& r) {
             const GoodnessOfFit& fit = r.mostDistortedFit;
             FigureText text;
             // The printed row gives the whole test, with statistic, degrees of freedom and p,
             // while the cell below keeps only the name and p.
             text.Name(r.mostDistorted)
                 .Words(" (chi-square " + SignificantText(fit.chiSquare, 3) + ", df " + std::to_string(fit.df) + ", " +
                        PValueText(fit.p) + ")");
             return text;
         },
     .column = 8,
     .caption = "Most\ndistorted",
     .tooltip = "The locus with the smallest p of the segregation test, and its p",
     .cell =
         [](const Report& r) {
             // Stays empty when no locus was tested; the printed row is left out altogether in
             // that case.
             FigureText text;
             if (!r.mostDistorted.empty())
                 text.Name(r.mostDistorted).Words(" (" + PValueText(r.mostDistortedFit.p) + ")");
             return text;
         },
     .namesLocus = true},
    {.key = "below_min_p",
     .problems = [](const Report& r) { return r.lociBelowMinP; },
     .mark = [](const Report& r) { return ProblemIf(r.lociBelowMinP > 0); },
     .printed = [](const Report& r) { return r.minP.has_value(); },
     .label = [](const Report& r) { return "below --min-p " + SignificantText(*r.minP, 6); },
     .value = [](const Report& r) { return CountWithFirst(r.lociBelowMinP, r.firstLocusBelowMinP); },
     .column = kNoColumn,
     .caption = {},
     .tooltip = {},
     .cell = nullptr,
     .namesLocus = false},
    {.key = "loci_missing",
     .problems = [](const Report& r) { return MissingProblems(r, r.lociMissing); },
     .mark = [](const Report& r) { return MissingMark(r, r.lociMissing); },
     .printed = Always,
     .label = [](const Report& r) { return "loci over " + PercentText(r.missingLimit) + " missing"; },
     .value = [](const Report& r) { return CountWithFirst(r.lociMissing, r.firstLocusMissing); },
     .column = 9,
     .caption = "Loci > {limit}\nmissing",
     .tooltip = "Loci with more than {limit} of their genotypes missing, and the first of them",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "individuals",
     .problems = NoProblem,
     .mark = NoMark,
     .printed = Always,
     .label = [](const Report&) { return std::string("individuals"); },
     .value = [](const Report& r) { return Count(r.individuals); },
     .column = kNoColumn,
     .caption = {},
     .tooltip = {},
     .cell = nullptr,
     .namesLocus = false},
    {.key = "individuals_missing",
     .problems = [](const Report& r) { return MissingProblems(r, r.individualsMissing); },
     .mark = [](const Report& r) { return MissingMark(r, r.individualsMissing); },
     .printed = Always,
     .label = [](const Report& r) { return "individuals over " + PercentText(r.missingLimit) + " missing"; },
     .value = [](const Report& r) { return CountWithFirst(r.individualsMissing, r.firstIndividualMissing); },
     .column = 10,
     .caption = "Individuals\n> {limit} missing",
     .tooltip = "Individuals (by name, or by position) missing more than {limit} of their genotypes, and the first "
                "of them",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "selfs",
     .problems = [](const Report& r) { return JudgedIndividuals(r) ? r.screen->selfs : 0; },
     .mark = [](const Report& r) { return ProblemIf(JudgedIndividuals(r) && r.screen->selfs > 0); },
     .printed = JudgedIndividuals,
     .label =
         [](const Report& r) {
             // The label carries the limit the run used, so the count can be read without knowing
             // the options.
             return "selfs (at most " + PercentText(r.screen->options.selfLimit) + " heterozygous)";
         },
     .value =
         [](const Report& r) {
             // Both kinds of self share one row, so the mask holds both flags and the description
             // tells which parent it was.
             return NamedIndividuals(r, kSelfOfFemale | kSelfOfMale, [](FigureText& text, const IndividualCheck& c) {
                 // The evidence comes from the other parent's loci: a self of the female has no
                 // alleles from the male, so it is hardly ever heterozygous where only the male
                 // segregates. With 3 heterozygous of 150 male loci the share is 0.02. An
                 // individual with both flags is described as a self of the female.
                 text.Words(c.flags & kSelfOfFemale
                                ? ", of the female: " + ShareText(c.maleHeterozygous, c.maleLoci) +
                                      " heterozygous at the male's loci"
                                : ", of the male: " + ShareText(c.femaleHeterozygous, c.femaleLoci) +
                                      " heterozygous at the female's loci");
             });
         },
     .column = kNoColumn,
     .caption = "Selfs",
     .tooltip = "Individuals heterozygous at hardly any of the loci that segregate in one parent alone: selfs of "
                "the other parent",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "off_types",
     .problems = [](const Report& r) { return JudgedIndividuals(r) ? r.screen->offTypes : 0; },
     .mark = [](const Report& r) { return ProblemIf(JudgedIndividuals(r) && r.screen->offTypes > 0); },
     .printed = JudgedIndividuals,
     .label =
         [](const Report& r) { return "off-types (over " + PercentText(r.screen->options.offTypeLimit) + " invalid)"; },
     .value =
         [](const Report& r) {
             return NamedIndividuals(r, kOffType, [](FigureText& text, const IndividualCheck& c) {
                 // The share is taken over the individual's `genotypes` count: 12 invalid of 80 is
                 // 0.15, to be read against the offTypeLimit in the label.
                 text.Words(", " + ShareText(c.invalid, c.genotypes) + " invalid codes");
             });
         },
     .column = kNoColumn,
     .caption = "Off-types",
     .tooltip = "Individuals with many genotypes impossible in the cross: outcrosses, plants of another cross",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "duplicates",
     .problems = [](const Report& r) { return JudgedIndividuals(r) ? r.screen->duplicates : 0; },
     .mark = [](const Report& r) { return ProblemIf(JudgedIndividuals(r) && r.screen->duplicates > 0); },
     .printed = JudgedIndividuals,
     .label =
         [](const Report& r) {
             return "duplicates (" + PercentText(r.screen->options.duplicateLimit) + " alike or more)";
         },
     .value =
         [](const Report& r) {
             // When the individuals were too many to compare in pairs, the row must say so: a "0"
             // would claim that no duplicates exist.
             if (!r.screen->compared)
                 return FigureText("not checked (more than " + std::to_string(PairwiseAgreement::kMostIndividuals) +
                                   " individuals)");
             // The description names a second individual, so the lambda needs the labels as well
             // as the check it is given. Capturing by reference is enough because NamedIndividuals
             // calls it only before returning.
             const ScreenResult& s = *r.screen;
             return NamedIndividuals(r, kDuplicate, [&s](FigureText& text, const IndividualCheck& c) {
                 // `duplicateOf` is an index into the same individuals and labels. It is read only
                 // for individuals flagged kDuplicate, which are the only ones NamedIndividuals
                 // passes on.
                 text.Words(", of ").Name(s.labels[static_cast<std::size_t>(c.duplicateOf)]);
                 // The divisor is the number of loci compared for this pair, not all loci: 190
                 // agreeing of 200 compared is 0.95.
                 text.Words(": " + ShareText(c.duplicateAgreeing, c.duplicateCompared) + " alike");
             });
         },
     .column = kNoColumn,
     .caption = "Duplicates",
     .tooltip = "Individuals alike another at nearly every locus where both are called: of each group, all but one",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "bins_integrated",
     .problems = NoProblem,
     .mark = [](const Report& r) { return BinsMark(r, kIntegratedFile); },
     .printed = [](const Report& r) { return FileBinned(r, kIntegratedFile); },
     .label = [](const Report&) { return std::string("binned loci, integrated file"); },
     .value = [](const Report& r) { return BinsText(r, kIntegratedFile); },
     .column = kNoColumn,
     .caption = "Binned\nintegrated",
     .tooltip = "Loci of the integrated file whose genotypes are the same as another's for every individual, and "
                "their bins",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "bins_female",
     .problems = NoProblem,
     .mark = [](const Report& r) { return BinsMark(r, kFemaleFile); },
     .printed = [](const Report& r) { return FileBinned(r, kFemaleFile); },
     .label = [](const Report&) { return std::string("binned loci, female file"); },
     .value = [](const Report& r) { return BinsText(r, kFemaleFile); },
     .column = kNoColumn,
     .caption = "Binned\nfemale",
     .tooltip = "Loci of the female file that carry the same alleles of the female as another for every "
                "individual, and their bins",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "bins_male",
     .problems = NoProblem,
     .mark = [](const Report& r) { return BinsMark(r, kMaleFile); },
     .printed = [](const Report& r) { return FileBinned(r, kMaleFile); },
     .label = [](const Report&) { return std::string("binned loci, male file"); },
     .value = [](const Report& r) { return BinsText(r, kMaleFile); },
     .column = kNoColumn,
     .caption = "Binned\nmale",
     .tooltip = "Loci of the male file that carry the same alleles of the male as another for every individual, "
                "and their bins",
     .cell = nullptr,
     .namesLocus = false},
    {.key = "dropped_individuals",
     .problems = NoProblem,
     .mark = NoMark,
     .printed = Dropping,
     .label = [](const Report&) { return std::string("individuals dropped"); },
     .value =
         [](const Report& r) {
             // Both dereferences rely on `printed` being Dropping, which tests the screen and its
             // drops.
             const PopulationDrops& d = *r.screen->drops;
             if (d.individualsDropped == 0)
                 return FigureText(std::string("0"));
             FigureText text(std::to_string(d.individualsDropped) + " (");
             std::size_t named = 0;
             for (const PopulationDrops::Row& row : d.rows) {
                 // `rows` holds dropped loci as well as individuals, and only the individuals
                 // belong here. Once kIndividualsNamed are named, the remaining rows are passed
                 // over without effect.
                 if (!row.individual || named == kIndividualsNamed)
                     continue;
                 if (named++ > 0)
                     text.Words(", ");
                 text.Name(row.name);
             }
             // Compares the full count with the names written: 8 dropped gives five names and ",
             // ...)", while 3 dropped gives three names and ")".
             return text.Words(d.individualsDropped > named ? ", ...)" : ")");
         },
     .column = kNoColumn,
     .caption = {},
     .tooltip = {},
     .cell = nullptr,
     .namesLocus = false},
    {.key = "dropped_integrated",
     .problems = NoProblem,
     .mark = NoMark,
     .printed = [](const Report& r) { return FileDropping(r, kIntegratedFile, r.integratedLoci); },
     .label = [](const Report&) { return std::string("loci dropped, integrated file"); },
     .value = [](const Report& r) { return Count(r.screen->drops->lociDropped[kIntegratedFile]); },
     .column = kNoColumn,
     .caption = {},
     .tooltip = {},
     .cell = nullptr,
     .namesLocus = false},
    {.key = "dropped_female",
     .problems = NoProblem,
     .mark = NoMark,
     .printed = [](const Report& r) { return FileDropping(r, kFemaleFile, r.femaleLoci); },
     .label = [](const Report&) { return std::string("loci dropped, female file"); },
     .value = [](const Report& r) { return Count(r.screen->drops->lociDropped[kFemaleFile]); },
     .column = kNoColumn,
     .caption = {},
     .tooltip = {},
     .cell = nullptr,
     .namesLocus = false},
    {.key = "dropped_male",
     .problems = NoProblem,
     .mark = NoMark,
     .printed = [](const Report& r) { return FileDropping(r, kMaleFile, r.maleLoci); },
     .label = [](const Report&) { return std::string("loci dropped, male file"); },
     .value = [](const Report& r) { return Count(r.screen->drops->lociDropped[kMaleFile]); },
     .column = kNoColumn,
     .caption = {},
     .tooltip = {},
     .cell = nullptr,
     .namesLocus = false},
    // A check counts the warnings of the run as problems: each is printed on standard error, and the report
    // says how many went with the population. (The window logs them, and counts none.)
    {.key = "warnings",
     .problems = WarningProblems,
     .mark = [](const Report& r) { return ProblemIf(WarningProblems(r) > 0); },
     .printed = [](const Report& r) { return WarningProblems(r) > 0; },
     .label = [](const Report&) { return std::string("warnings on standard error"); },
     .value = [](const Report& r) { return Count(r.warnings); },
     .column = kNoColumn,
     .caption = {},
     .tooltip = {},
     .cell = nullptr,
     .namesLocus = false},
};

} // namespace

// The span views a constant table that lives as long as the program, so callers may keep it and
// pointers into it. Its order is the order of the rows above.
std::span<const ReportCheck> ReportChecks() {
    return kChecks;
}

// Matches the key exactly, including case, by walking the table. An unknown key gives null, which
// the caller must test; a pointer that is found stays valid for the whole run.
const ReportCheck* ReportCheckOf(std::string_view key) {
    for (const ReportCheck& check : kChecks)
        if (check.key == key)
            return &check;
    return nullptr;
}

// Captions and tooltips are fixed text in a constexpr table, so they carry "{limit}" where labels
// can build the share from the report. This fills it in, wherever it occurs; words without it come
// back unchanged.
std::string WithLimit(std::string_view words, double missingLimit) {
    constexpr std::string_view kLimit = "{limit}";
    const std::string limit = PercentText(missingLimit);
    std::string out(words);
    // The search resumes after the inserted text, so a replacement is not scanned again. In "Loci
    // > {limit}" the mark is found at 7; if the limit's text is 3 characters long, the next search
    // starts at 10.
    for (std::size_t at = out.find(kLimit); at != std::string::npos; at = out.find(kLimit, at + limit.size()))
        out.replace(at, kLimit.size(), limit);
    return out;
}

} // namespace quillmar
