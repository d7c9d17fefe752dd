// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

// The segregation types the splitter knows, in the order of the rows of the type table; Unknown is last.
enum class SegType { ABxAA, AAxAB, ABxAB, ABxAC, ABxCD, LMxLL, NNxNP, HKxHK, EFxEG, Unknown };

// How a parent's genotype part is made from the master's: copied as read, or rewritten token by token by one
// of the recoding passes (the passes come first: they index the code tables).
enum class Pass : unsigned char {
    Integrated, // "U" anywhere makes "--"
    FemaleAC,
    FemaleCD,
    MaleAC,
    MaleCD,
    FemaleCDNew,
    MaleCDNew,
    FemaleEG,
    MaleEG,
    Copy, // the genotype part as read, type and all
    None, // the type does not segregate in this parent: no line
};

// One row of the type table: what the splitter and the output formats know of a segregation type.
struct SegTypeRow {
    SegType type;
    std::string_view text; // as the upper-cased line holds it
    bool female;           // segregates in the female parent: the locus has a female line
    bool male;
    // The parents' lines, and their types when recoded; with the new codes option, the *New ones.
    Pass femalePass, malePass;
    std::string_view femaleType, maleType;
    Pass femaleNewPass, maleNewPass;
    std::string_view femaleNewType, maleNewType;
    // Each parent's two alleles as the codes write them: the first letter of a code is the female's allele
    // where both readings fit.
    char femaleAlleles[2];
    char maleAlleles[2];
    // The valid codes, upper case, separated by blanks; a code ending in "-" is a dominant score.
    std::string_view codes;
    // The new-style two-allele type that holds the same genotypes; empty for the multi-allelic types.
    std::string_view twoAlleleType;
};

// The row of a type (Unknown included).
const SegTypeRow& RowOf(SegType type);
// Whether `code` (upper case) is one of the row's codes.
bool HasCode(const SegTypeRow& row, std::string_view code);

// The type of a locus line: the text from its first "<" to its first ">", both included; empty when there
// is no ">" at or after the first "<".
std::string_view SegregationTypeOf(std::string_view line);
SegType Classify(std::string_view type);

// The lines one locus line gives: the integrated line always, a female and a male line where the locus
// segregates in that parent.
struct LocusSplit {
    std::string integrated;
    std::optional<std::string> female;
    std::optional<std::string> male;
    // The segregation type was not one of the recognised ones: the line went to the integrated file only.
    bool unknownType = false;
};

struct SplitOptions {
    // Recode "<ABXCD>" loci as "<lmxll>" (female) and "<nnxnp>" (male) instead of "<ABxAA>"/"<AAxAB>".
    bool newCodes = false;
};

// Splits an upper-cased locus line by its segregation type, recoding the multi-allelic types for the
// female and male files. Pure; never fails.
LocusSplit DivideLocusLine(std::string_view line, SplitOptions options = {});

// The same into a caller's LocusSplit, reusing its strings' memory (the run's hot path).
void DivideLocusLine(std::string_view line, LocusSplit& out, SplitOptions options = {});

// Phase ("{01}") and classification ("(a)") tokens travel with a locus but are not genotypes.
inline bool IsPhaseToken(std::string_view g) {
    return !g.empty() && g[0] == '{';
}
inline bool IsClassificationToken(std::string_view g) {
    return !g.empty() && g[0] == '(';
}

// True when `code` (upper case) is a genotype code that a locus of `type` may carry: the codes of its
// convention, the codes its recoding tables know, and "--".
bool IsValidGenotype(SegType type, std::string_view code);

// A missing genotype in any of the forms people write it ("--", "-", ".", "U", "UU") or a code with an unknown
// allele ("AU"): the output formats other than the default write each as "--" where the type knows no better.
inline bool IsMissingGenotype(std::string_view code) {
    return code.find_first_of("U-.") != std::string_view::npos;
}

} // namespace quillmar
