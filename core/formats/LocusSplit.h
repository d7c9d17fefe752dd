// SPDX-License-Identifier: GPL-2.0-or-later
// The joinmap split of one locus line: its integrated line and the female and male lines it gives, the
// multi-allelic types recoded for each parent, and the genotype codes not valid for the type.
#pragma once

#include "core/formats/FileFormat.h"
#include "core/types/SegregationTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

// The lines one locus line gives: the integrated line always, a female and a male line where the locus
// segregates in that parent.
struct LocusSplit {
    std::string integrated;
    std::optional<std::string> female;
    std::optional<std::string> male;
    // The segregation type was not one of the recognised ones: the line went to the integrated file only.
    bool unknownType = false;
    // Genotype codes not valid for the type (see IsValidGenotype), each count with the first such code (a view
    // into the line): those that a recoding table does not know, which the female and male lines write "--";
    // and the others, kept as read (the copied types) or read in either letter order (the newer tables).
    std::size_t recodedAsMissing = 0;
    std::string_view firstRecodedAsMissing;
    std::size_t invalidKept = 0;
    std::string_view firstInvalidKept;
};

// Splits an upper-cased locus line by its segregation type, recoding the multi-allelic types for the
// female and male files through the type table's recoding tables, and counts the codes the type does not
// know; `newCodes` recodes "<ABXCD>" loci as "<lmxll>" (female) and "<nnxnp>" (male) instead of
// "<ABxAA>"/"<AAxAB>". Pure; never fails.
LocusSplit DivideLocusLine(std::string_view line, bool newCodes = false);

// The same into a caller's LocusSplit, reusing its strings' memory (the run's hot path). With `pieces`, a line
// longer than kLinePiece is handed on there as it is made (see LinePieces), `out` keeping its rest (0
// integrated, 1 female, 2 male). `firstToken`, when given, is read as the genotype part's first token, before
// the line's own (the phase token a locus without one is given).
void DivideLocusLine(std::string_view line, LocusSplit& out, bool newCodes = false, LinePieces* pieces = nullptr,
                     std::string_view firstToken = {});

// Whether DivideLocusLine gives a line a female and a male line, without making them: a recoded type always
// does where it segregates, a copied type only when the line has a genotype part (a type alone gives none).
struct ParentLines {
    bool female = false;
    bool male = false;
};
ParentLines ParentLinesOf(std::string_view line, bool newCodes = false);

} // namespace quillmar
