// SPDX-License-Identifier: GPL-2.0-or-later
// The output formats for R/qtl and Crosslink, written from the type table.
#pragma once

#include "core/formats/FileFormat.h"
#include "core/formats/OutputFormat.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// The lines one locus gives in a format: each file's line is present or left out.
struct FormatLines {
    std::string integrated, female, male;
    bool hasIntegrated = false;
    bool hasFemale = false;
    bool hasMale = false;
};

// Writes the files of the formats that other mapping programs read as they stand (R/qtl's "mapqtl" reader,
// Crosslink), from the type table: every genotype is read for what it means in the master file and written
// in the codes the program reads; the per-parent files hold pseudo-testcross loci (<lmxll> ll/lm,
// <nnxnp> nn/np, <hkxhk>). Locus names are taken from the line as read. What a format cannot hold is left
// out or written as missing and counted, for the population's warnings.
class FormatWriter final : public FileFormat {
public:
    // `format` is Rqtl or Crosslink.
    explicit FormatWriter(OutputFormat format);
    OutputFormat Format() const override { return m_format; }
    bool WantsAsRead() const override { return true; }
    bool LfLineEnds() const override { return true; }

    // Whether the files start with header lines (R/qtl: "name", "nloc", "nind", "popt"; Crosslink: none).
    bool HasHeader() const override;
    // A header line in the format: `keyword` ("NAME", "NIND" or "POPT") in lower case, " = ", and the value of
    // the line as read (upper-cased for "POPT"). `upper` and `asRead` are the same line.
    static std::string HeaderLine(std::string_view keyword, std::string_view upper, std::string_view asRead);
    // The locus count line ("nloc = N").
    static std::string CountLine(long long loci);

    // A new population: its counts start afresh. With `integratedOnly` ("Split only") only the integrated file
    // is written, and only what it leaves out is counted.
    void StartPopulation(bool integratedOnly);
    // The lines of one locus line; `upper` is the line upper-cased, `asRead` the same bytes as read.
    void Locus(std::string_view upper, std::string_view asRead, FormatLines& out);
    // The population's NIND value: R/qtl reads no file whose loci have another number of genotypes.
    void SetNind(long long nind) override { m_nind = nind; }
    // The warnings of the population so far, each led by `shownBaseName` and ": ".
    std::vector<std::string> Warnings(std::string_view shownBaseName) const;
    // Why a file of the population (0 integrated, 1 female, 2 male) would hold no locus although the
    // population has loci for it ("R/qtl reads none of its 7 loci: no phase tokens"); empty when it holds one
    // or has none to hold.
    std::string WhyEmpty(std::size_t file) const override;

    // Crosslink reads lines into a buffer of 30000 bytes, line end and terminating byte included: a longer
    // line aborts it.
    static constexpr std::size_t kCrosslinkLongestLine = 29997;

    // As an output format of the run. Neither program reads an individual names section; every missing form
    // is written "--". The new codes option changes nothing: the per-parent files are always in the
    // pseudo-testcross codes.
    std::string_view HeaderLineOf(std::string_view keyword, std::string_view upper, std::string_view asRead) override;
    std::string CountLineOf(long long loci, bool /*atEnd*/) const override { return CountLine(loci); }
    bool KeepsNamesSection() const override { return false; }
    bool WritesEveryMissingForm() const override { return true; }
    void BeginPopulation(bool integratedOnly, bool /*newCodes*/) override { StartPopulation(integratedOnly); }
    const FileLines& LinesOf(std::string_view upper, std::string_view asRead) override;
    std::vector<std::string> PopulationWarnings(std::string_view shownBaseName, bool /*written*/) const override {
        return Warnings(shownBaseName);
    }

private:
    struct Count {
        std::size_t n = 0;
        std::string first;
        void Add(std::string_view what, std::size_t k = 1) {
            if (k != 0 && n == 0)
                first = what;
            n += k;
        }
    };

    OutputFormat m_format;
    bool m_integratedOnly = false;
    Count m_unknownType;
    Count m_noPhase;        // R/qtl: loci without the phase their type needs
    Count m_unreadableName; // R/qtl: names it takes for header lines or cuts at ";"
    Count m_multiAllelic;   // Crosslink: loci left out of the integrated file
    Count m_invalidCodes;   // genotype codes not valid for their type, written as "--"
    Count m_dominant;       // Crosslink: dominant scores, written as "--"
    // Loci written with another number of genotypes than the first: neither program reads such a file.
    Count m_otherCount;
    std::size_t m_firstCount = 0;
    bool m_wroteLocus = false;
    long long m_nind = -1; // none given
    Count m_notNind;       // R/qtl: loci whose genotype count is not NIND
    Count m_longLines;     // Crosslink: lines longer than it reads
    // Per file: loci that belong in it, lines written, and why the first locus left out of it was left out.
    std::size_t m_wanted[3] = {};
    std::size_t m_got[3] = {};
    std::string_view m_whyLeftOut[3];
    std::vector<unsigned char> m_genotypes; // the meanings of the locus's genotypes, in order
    std::string m_header;
    FormatLines m_made;
    FileLines m_lines;
};

} // namespace quillmar
