// SPDX-License-Identifier: GPL-2.0-or-later
// The population report printed as text for the command line.
#include "ReportPrinter.h"

#include "core/report/PopulationReport.h"

#include <charconv>
#include <ostream>
#include <string>

namespace quillmar {

namespace {

// Prints a finished population report as indented rows of a figure and its value, on the stream
// the caller gives. It tests no loci itself: PrintReport reads the counts from the report, and the
// helpers turn its doubles into short text. Rows whose value may be absent are left out or say so,
// and the others appear even when their count is 0.
std::string Significant(double x, int digits) {
    char text[40];
    // to_chars writes no terminating zero, so the string is built up to the returned end. The 2 to
    // 6 digits asked for here fit easily in 40 characters.
    const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::general, digits).ptr;
    return std::string(text, end);
}

// A p-value as a reader scans it: two significant digits; one below the smallest double is shown as a bound.
std::string PValue(double p) {
    return p > 0 ? "p = " + Significant(p, 2) : std::string("p < 1e-308");
}

// Takes a share of 1, not a percentage: 0.125 becomes "12.5%".
std::string Percent(double share) {
    return Significant(share * 100, 4) + "%";
}

} // namespace

void PrintReport(std::ostream& out, const PopulationReport& r) {
    const auto row = [&out](const std::string& figure, const std::string& value) {
        out << "  " << figure << ' ';
        // Values start in one column: "loci found" has 10 characters and gets 1 + 23 spaces. A
        // figure of 34 characters or more keeps the single space before its value, which then
        // moves right.
        for (std::size_t i = figure.size() + 1; i < 34; ++i)
            out << ' ';
        out << value << '\n';
    };
    // Names the first case only when there is one: 0 gives "0", and 3 with M17 gives "3 (first
    // M17)".
    const auto firstOf = [](std::size_t n, const std::string& first) {
        return n == 0 ? std::string("0") : std::to_string(n) + " (first " + first + ")";
    };
    out << "Population report: " << r.baseName << '\n';
    for (const auto& [type, n] : r.lociByType)
        row("loci of type " + (type.empty() ? std::string("(none)") : type), std::to_string(n));
    row("loci found", std::to_string(r.loci));
    row("written to the integrated file", std::to_string(r.integratedLoci));
    row("written to the female file", std::to_string(r.femaleLoci));
    row("written to the male file", std::to_string(r.maleLoci));
    // The genotype count can be compared only with a usable NIND; otherwise the row shows the
    // rejected text or says that nothing was checked.
    if (r.nind)
        row("genotype count not " + std::to_string(*r.nind), firstOf(r.wrongGenotypeCount, r.firstWrongGenotypeCount));
    else if (r.badNind)
        row("NIND value", "\"" + *r.badNind + "\" is not a positive whole number");
    else
        row("genotype count", "not checked (no NIND value)");
    row("loci with invalid genotype codes",
        r.invalidCodes == 0
            ? std::string("0")
            : std::to_string(r.invalidCodes) + " (first " + r.firstInvalidLocus + " " + r.firstInvalidCode + ")");
    row("duplicate locus names", firstOf(r.duplicateNames, r.firstDuplicateName));
    row("loci of unknown type", std::to_string(r.unknownTypes));
    // Tests whether a value is present, not its size, so a declared 0 is printed too.
    if (r.declaredNloc)
        row("NLOC in the file", std::to_string(*r.declaredNloc) + (r.NlocDiffers() ? " (differs)" : ""));

    row("loci tested for distortion", std::to_string(r.testedLoci));
    row("distorted at p < 0.01", std::to_string(r.distorted01));
    row("distorted at p < 0.001", std::to_string(r.distorted001));
    if (!r.mostDistorted.empty())
        row("most distorted locus", r.mostDistorted + " (chi-square " + Significant(r.mostDistortedFit.chiSquare, 3) +
                                        ", df " + std::to_string(r.mostDistortedFit.df) + ", " +
                                        PValue(r.mostDistortedFit.p) + ")");
    if (r.minP)
        row("below --min-p " + Significant(*r.minP, 6), firstOf(r.lociBelowMinP, r.firstLocusBelowMinP));
    // Made once, so that the rows for loci and individuals name the same limit.
    const std::string limit = Percent(r.missingLimit);
    row("loci over " + limit + " missing", firstOf(r.lociMissing, r.firstLocusMissing));
    row("individuals", std::to_string(r.individuals));
    row("individuals over " + limit + " missing", firstOf(r.individualsMissing, r.firstIndividualMissing));
    row("problems", std::to_string(r.Problems()));
}

} // namespace quillmar
