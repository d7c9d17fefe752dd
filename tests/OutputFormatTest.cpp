// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the output formats, their warnings, and the list of formats.
//
// The rqtl and crosslink formats: every row of the type table and of its codes, phase tokens, the missing
// forms, names as read, what each format leaves out and says so; then whole runs in each format, the default
// one's warnings of codes a type does not know among them.
#include "TestSupport.h"
#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/formats/FileFormat.h"
#include "core/formats/RqtlFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::RecordingHost;
using test::SplitMaster;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;

const std::nullopt_t absent = std::nullopt;
constexpr OutputFormat kRqtl = OutputFormat::Rqtl;
constexpr OutputFormat kCrosslink = OutputFormat::Crosslink;

struct LocusCase {
    OutputFormat format;
    std::string line; // as read; the writer is given it upper-cased beside it, as the run does
    std::optional<std::string> integrated, female, male;
};

void Check(FileFormat& writer, const LocusCase& c) {
    std::string upper = c.line;
    UpperCaseInPlace(upper.data(), upper.data() + upper.size());
    const FileLines& out = writer.LinesOf(upper, LetterCase(upper, c.line));
    const auto got = [](bool has, std::string_view line) {
        return has ? std::optional(std::string(line)) : std::nullopt;
    };
    EXPECT_EQ(got(out.hasIntegrated, out.integrated), c.integrated) << FormatName(c.format) << ": " << c.line;
    EXPECT_EQ(got(out.hasFemale, out.female), c.female) << FormatName(c.format) << ": " << c.line;
    EXPECT_EQ(got(out.hasMale, out.male), c.male) << FormatName(c.format) << ": " << c.line;
}

TEST(OutputFormatWriter, EveryTypeAndCodeInEachFormat) {
    // clang-format off
    const LocusCase cases[] = {
        // R/qtl: the integrated line in the master's own type and letters, codes in allele order; per parent,
        // the pseudo-testcross codes; every missing form as "--"; names as read.
        {kRqtl, "Md-a1 <abxaa> {1-} ab aa u . - -- uu ab", "Md-a1 <abxaa> {1-} ab aa -- -- -- -- -- ab",
         "Md-a1 <lmxll> {1-} lm ll -- -- -- -- -- lm", absent},
        {kRqtl, "Md-b1 <AAxAB> {-1} ab aa", "Md-b1 <aaxab> {-1} ab aa", absent, "Md-b1 <nnxnp> {-1} np nn"},
        {kRqtl, "c1 <abxab> {10} aa ab bb", "c1 <abxab> {10} aa ab bb", "c1 <hkxhk> {10} hh hk kk",
         "c1 <hkxhk> {10} hh hk kk"},
        {kRqtl, "d1 <abxac> {01} aa ac ba bc au bu ua uc uu", "d1 <abxac> {01} aa ac ab bc -- -- -- -- --",
         "d1 <lmxll> {0-} ll ll lm lm ll lm -- -- --", "d1 <nnxnp> {-1} nn np nn np -- -- nn np --"},
        {kRqtl, "e1 <abxcd> {11} ac ad bc bd au bu uc ud uu", "e1 <abxcd> {11} ac ad bc bd -- -- -- -- --",
         "e1 <lmxll> {1-} ll ll lm lm ll lm -- -- --", "e1 <nnxnp> {-1} nn np nn np -- -- nn np --"},
        {kRqtl, "l1 <lmxll> {0-} ll lm", "l1 <lmxll> {0-} ll lm", "l1 <lmxll> {0-} ll lm", absent},
        {kRqtl, "n1 <nnxnp> {-0} nn np", "n1 <nnxnp> {-0} nn np", absent, "n1 <nnxnp> {-0} nn np"},
        {kRqtl, "h1 <hkxhk> {01} hh hk kh kk h- k-", "h1 <hkxhk> {01} hh hk hk kk h- k-",
         "h1 <hkxhk> {01} hh hk hk kk h- k-", "h1 <hkxhk> {01} hh hk hk kk h- k-"},
        {kRqtl, "f1 <efxeg> {10} ee ef fe eg ge fg gf fu uf gu ug uu",
         "f1 <efxeg> {10} ee ef ef eg eg fg fg -- -- -- -- --",
         "f1 <lmxll> {1-} ll lm lm ll ll lm lm lm lm -- -- --", "f1 <nnxnp> {-0} nn nn nn np np np np -- -- np np --"},
        // Phase and classification tokens wherever they stand: the first phase token, after the type;
        // classification tokens left out; blanks and TABs of any length.
        {kRqtl, "p1\t<abxaa>  ab (a)\taa {0-} {1-}  ", "p1 <abxaa> {0-} ab aa", "p1 <lmxll> {0-} lm ll", absent},
        // No phase, or not the digits a file needs: left out of that file only.
        {kRqtl, "q1 <abxaa> ab", absent, absent, absent},
        {kRqtl, "q2 <abxac> {0-} aa ac", absent, "q2 <lmxll> {0-} ll ll", absent},
        {kRqtl, "q3 <hkxhk> {-1} hh", absent, absent, absent},
        // Codes the type does not know are written as missing.
        {kRqtl, "v1 <abxaa> {0-} ab xy ba a", "v1 <abxaa> {0-} ab -- -- --", "v1 <lmxll> {0-} lm -- -- --", absent},
        {kRqtl, "z1 <zzxzz> {00} ab", absent, absent, absent},
        {kRqtl, "z2 <abxaa {0-} ab", absent, absent, absent},

        // Crosslink: the integrated file in the two-allele types only, the female's allele first in <hkxhk>;
        // a phase of 0 where the master gives none.
        {kCrosslink, "Md-a1 <abxaa> ab aa u . - -- uu", "Md-a1 <lmxll> {0-} lm ll -- -- -- -- --",
         "Md-a1 <lmxll> {0-} lm ll -- -- -- -- --", absent},
        {kCrosslink, "b1 <aaxab> {-1} ab aa", "b1 <nnxnp> {-1} np nn", absent, "b1 <nnxnp> {-1} np nn"},
        {kCrosslink, "c1 <abxab> {1-} aa ab bb", "c1 <hkxhk> {10} hh hk kk", "c1 <hkxhk> {10} hh hk kk",
         "c1 <hkxhk> {10} hh hk kk"},
        {kCrosslink, "d1 <abxac> aa ac ba bc au bu ua uc uu", absent, "d1 <lmxll> {0-} ll ll lm lm ll lm -- -- --",
         "d1 <nnxnp> {-0} nn np nn np -- -- nn np --"},
        {kCrosslink, "e1 <abxcd> {10} ac ad bc bd", absent, "e1 <lmxll> {1-} ll ll lm lm",
         "e1 <nnxnp> {-0} nn np nn np"},
        {kCrosslink, "h1 <hkxhk> {11} hh hk kh kk h- k-", "h1 <hkxhk> {11} hh hk kh kk -- --",
         "h1 <hkxhk> {11} hh hk kh kk -- --", "h1 <hkxhk> {11} hh hk kh kk -- --"},
        {kCrosslink, "f1 <efxeg> ee fe gu", absent, "f1 <lmxll> {0-} ll lm --", "f1 <nnxnp> {-0} nn nn np"},
        {kCrosslink, "l1 <lmxll> {1-} lm ll", "l1 <lmxll> {1-} lm ll", "l1 <lmxll> {1-} lm ll", absent},
        {kCrosslink, "n1 <nnxnp> np nn", "n1 <nnxnp> {-0} np nn", absent, "n1 <nnxnp> {-0} np nn"},
        {kCrosslink, "z1 <abxzz> ab", absent, absent, absent},
    };
    // clang-format on
    for (const LocusCase& c : cases) {
        const auto writer = MakeFileFormat(c.format);
        writer->BeginPopulation(false, false);
        Check(*writer, c);
    }
}

TEST(OutputFormatWriter, SplitOnlyWritesTheIntegratedLineAlone) {
    const LocusCase cases[] = {
        {kRqtl, "a1 <abxac> {01} aa", "a1 <abxac> {01} aa", absent, absent},
        {kRqtl, "a2 <abxac> {0-} aa", absent, absent, absent},
        {kCrosslink, "a3 <abxac> aa", absent, absent, absent},
        {kCrosslink, "a4 <hkxhk> hk", "a4 <hkxhk> {00} hk", absent, absent},
    };
    for (const LocusCase& c : cases) {
        const auto writer = MakeFileFormat(c.format);
        writer->BeginPopulation(true, false);
        Check(*writer, c);
    }
}

TEST(OutputFormatWriter, WarnsOfWhatItLeavesOutOrWritesAsMissing) {
    const struct {
        OutputFormat format;
        Lines loci;
        Lines warnings;
    } cases[] = {
        {kRqtl,
         {"a1 <abxaa> {0-} ab", "a2 <abxaa> ab", "a3 <abxac> {0-} aa", "a4 <zz> ab", "a5 <ab> ab"},
         {"p: 2 loci of unknown type left out (first a4)",
          "p: 2 loci without a phase token for their type left out (first a2)"}},
        {kRqtl,
         {"Bb1 <abxaa> {0-} ab Xy zz", "b2 <abxaa> {0-} zz ab aa", "b3 <abxaa> xy"},
         // b3 is written nowhere: its code is not counted
         {"p: 1 loci without a phase token for their type left out (first b3)",
          "p: 3 genotype codes not valid for their type written as -- (first Bb1 Xy)"}},
        {kRqtl, {"h1 <hkxhk> {00} h- k-"}, {}},
        // R/qtl takes lines holding these words for header lines, and cuts lines at ";".
        {kRqtl,
         {"xnamex <abxaa> {0-} ab", "nind2 <abxaa> {0-} ab", "a;b <abxaa> {0-} ab", "NAME <abxaa> {0-} ab"},
         {"p: 3 loci whose names R/qtl cannot read left out (first xnamex)"}},
        {kCrosslink, {"xnamex <abxaa> ab", "a;b <abxaa> ab"}, {}},
        {kCrosslink,
         {"h1 <hkxhk> hh kh", "H2 <hkxhk> h- k-", "d1 <abxcd> ac ad", "d2 <efxeg> ee eg", "t\x01 <x> a"},
         {"p: 1 loci of unknown type left out (first t\\x01)",
          "p: 2 multi-allelic loci left out of the integrated file (first d1)",
          "p: 2 dominant scores written as -- (first H2 h-)"}},
        {kCrosslink, {"l1 <lmxll> ll lm"}, {}},
        // Neither program reads a file whose loci differ in their number of genotypes.
        {kCrosslink,
         {"z <zz> a", "l1 <lmxll> ll lm", "l2 <lmxll> ll", "l3 <lmxll> ll lm {0-} (a)", "l4 <lmxll> ll lm u"},
         {"p: 1 loci of unknown type left out (first z)",
          "p: 2 loci whose genotype count is not the first locus's 2 (first l2)"}},
    };
    for (const auto& c : cases) {
        const auto writer = MakeFileFormat(c.format);
        writer->BeginPopulation(false, false);
        for (const std::string& line : c.loci) {
            std::string upper = line;
            UpperCaseInPlace(upper.data(), upper.data() + upper.size());
            writer->LinesOf(upper, LetterCase(upper, line));
        }
        EXPECT_EQ(writer->PopulationWarnings("p", true), c.warnings) << FormatName(c.format) << " " << c.loci[0];
        // A new population counts afresh.
        writer->BeginPopulation(false, false);
        EXPECT_EQ(writer->PopulationWarnings("p", true), Lines{});
    }
}

TEST(OutputFormatWriter, HeaderLinesAreKeywordEqualsValue) {
    const struct {
        std::string keyword, line, expected;
    } cases[] = {
        {"NAME", "Name = pop-Apple1", "name = pop-Apple1"},
        {"NAME", "NAME=POP-X", "name = POP-X"},
        {"NAME", "name pop-y", "name = pop-y"},
        {"NIND", "  nind =\t90  ", "nind = 90"},
        {"POPT", "popt = cp", "popt = CP"},
        {"POPT", "PopT CP", "popt = CP"},
    };
    for (const auto& c : cases) {
        std::string upper = c.line;
        UpperCaseInPlace(upper.data(), upper.data() + upper.size());
        EXPECT_EQ(RqtlFormat::HeaderLine(c.keyword, upper, c.line), c.expected) << c.line;
    }
    EXPECT_EQ(RqtlFormat::CountLine(12), "nloc = 12");
}

// Every format of the list is made by its own class and found by its name: a format added to the list but not
// to the factory would otherwise be written silently in the default format.
TEST(OutputFormat, EveryFormatOfTheListIsMadeAndNamed) {
    for (const OutputFormatEntry& entry : kOutputFormats) {
        EXPECT_EQ(MakeFileFormat(entry.format)->Format(), entry.format) << entry.name;
        EXPECT_EQ(FormatNamed(entry.name), entry.format) << entry.name;
        EXPECT_EQ(FormatName(entry.format), entry.name);
    }
    EXPECT_EQ(FormatNamed("JOINMAP"), std::nullopt);
}

// ---- Whole runs ----------------------------------------------------------------------------------------------

std::string Lf(const Lines& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// Two populations as people keep them: comments, a wrapped locus, an individual names section, mixed case.
const std::string kMaster = CrLf({"; two crosses", "Name = pop-Mixed1 ; first cross", "nind = 3", "popt = cp",
                                  "nloc = 9", "Lx1 <abxaa> {0-} ab aa ab ; rescored", "Lx2 <abxac> {01}", "  aa ac",
                                  "  ba", "Lx3 <abxcd> ac bd bc", "individual names:", "Plant1", "Plant2", "Plant3",
                                  "name = pop-Mixed2", "nind = 1", "popt = CP", "Ly1 <aaxab> {-1} ab"});

// The first population's NLOC line promises more loci than it has.
const std::string kNlocWarning = "mixed1: the NLOC line says 9 loci, 3 found";

TEST(OutputFormatRun, WritesEachFormatsFilesWithLfLineEnds) {
    const struct {
        OutputFormat format;
        bool splitOnly;
        std::vector<std::pair<std::string, std::string>> files;
        Lines warnings;
    } cases[] = {
        {kRqtl,
         false,
         {{"mixed1A.loc", Lf({"name = pop-Mixed1", "nloc = 2", "nind = 3", "popt = CP", "Lx1 <abxaa> {0-} ab aa ab",
                              "Lx2 <abxac> {01} aa ac ab"})},
          {"mixed1F.loc", Lf({"name = pop-Mixed1_F", "nloc = 2", "nind = 3", "popt = CP", "Lx1 <lmxll> {0-} lm ll lm",
                              "Lx2 <lmxll> {0-} ll ll lm"})},
          {"mixed1M.loc",
           Lf({"name = pop-Mixed1_M", "nloc = 1", "nind = 3", "popt = CP", "Lx2 <nnxnp> {-1} nn np nn"})},
          {"mixed2A.loc", Lf({"name = pop-Mixed2", "nloc = 1", "nind = 1", "popt = CP", "Ly1 <aaxab> {-1} ab"})},
          {"mixed2F.loc", Lf({"name = pop-Mixed2_F", "nloc = 0", "nind = 1", "popt = CP"})},
          {"mixed2M.loc", Lf({"name = pop-Mixed2_M", "nloc = 1", "nind = 1", "popt = CP", "Ly1 <nnxnp> {-1} np"})}},
         {kNlocWarning, "mixed1: 1 loci without a phase token for their type left out (first Lx3)"}},
        {kRqtl,
         true,
         {{"mixed1A.loc", Lf({"name = pop-Mixed1", "nloc = 2", "nind = 3", "popt = CP", "Lx1 <abxaa> {0-} ab aa ab",
                              "Lx2 <abxac> {01} aa ac ab"})},
          {"mixed2A.loc", Lf({"name = pop-Mixed2", "nloc = 1", "nind = 1", "popt = CP", "Ly1 <aaxab> {-1} ab"})}},
         {kNlocWarning, "mixed1: 1 loci without a phase token for their type left out (first Lx3)"}},
        {kCrosslink,
         false,
         {{"mixed1A.loc", Lf({"Lx1 <lmxll> {0-} lm ll lm"})},
          {"mixed1F.loc", Lf({"Lx1 <lmxll> {0-} lm ll lm", "Lx2 <lmxll> {0-} ll ll lm", "Lx3 <lmxll> {0-} ll lm lm"})},
          {"mixed1M.loc", Lf({"Lx2 <nnxnp> {-1} nn np nn", "Lx3 <nnxnp> {-0} nn np nn"})},
          {"mixed2A.loc", Lf({"Ly1 <nnxnp> {-1} np"})},
          {"mixed2F.loc", ""},
          {"mixed2M.loc", Lf({"Ly1 <nnxnp> {-1} np"})}},
         {kNlocWarning, "mixed1: 2 multi-allelic loci left out of the integrated file (first Lx2)"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "master.loc", kMaster);
        RecordingHost host;
        host.format = c.format;
        host.splitOnly = c.splitOnly;
        host.allowInspection = false;
        host.outputFolder = dir.path();
        RunSplit(dir / "master.loc", host);
        Lines names{"master.loc"};
        for (const auto& [name, bytes] : c.files) {
            EXPECT_EQ(ReadBytes(dir / name), bytes) << FormatName(c.format) << " " << name;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir.Files(), names) << FormatName(c.format);
        EXPECT_EQ(host.warnings, c.warnings) << FormatName(c.format);
    }
}

TEST(OutputFormatRun, HeaderLinesOutOfPlaceFailAsInTheDefaultFormat) {
    const struct {
        std::string master, message;
        std::size_t line;
    } cases[] = {
        {CrLf({"name = x", "L1 <abxaa> {0-} ab", "nind = 1"}), "A NIND line after the loci of population x", 3},
        {CrLf({"name = x", "popt = CP", "nind = 1", "popt = CP"}), "A second POPT line in population x", 4},
    };
    for (const auto& c : cases) {
        for (const OutputFormatEntry& entry : kOutputFormats) {
            const OutputFormat format = entry.format;
            TempDir dir;
            WriteBytes(dir / "m.loc", c.master);
            RecordingHost host;
            host.format = format;
            try {
                host.outputFolder = dir.path();
                RunSplit(dir / "m.loc", host);
                ADD_FAILURE() << "no failure: " << FormatName(format) << " " << c.master;
            } catch (const SplitError& e) {
                EXPECT_EQ(e.what(), c.message) << FormatName(format);
                EXPECT_EQ(e.Line(), c.line) << FormatName(format);
            }
        }
    }
}

TEST(OutputFormatRun, TheReportCountsWhatEachFileReceived) {
    TempDir dir;
    WriteBytes(dir / "master.loc", kMaster);
    RecordingHost host;
    host.format = kCrosslink;
    host.report = true;
    host.outputFolder = dir.path();
    RunSplit(dir / "master.loc", host);
    ASSERT_EQ(host.reports.size(), 2u);
    EXPECT_EQ(host.reports[0].loci, 3u);
    EXPECT_EQ(host.reports[0].integratedLoci, 1u);
    EXPECT_EQ(host.reports[0].femaleLoci, 3u);
    EXPECT_EQ(host.reports[0].maleLoci, 2u);

    // The missing forms are written as "--" in these formats: no invalid code; the default copies them as read.
    WriteBytes(dir / "missing.loc", CrLf({"name = pop-m", "nind = 5", "m1 <abxaa> {0-} u . - uu ab"}));
    for (const OutputFormatEntry& entry : kOutputFormats) {
        const OutputFormat format = entry.format;
        RecordingHost h;
        h.format = format;
        h.report = true;
        h.outputFolder = dir.path();
        RunSplit(dir / "missing.loc", h);
        ASSERT_EQ(h.reports.size(), 1u);
        EXPECT_EQ(h.reports[0].invalidCodes, format == OutputFormat::Joinmap ? 1u : 0u) << FormatName(format);
        // ... and count as missing, for the locus and for each individual (four of the five are missing).
        const bool missing = format != OutputFormat::Joinmap;
        EXPECT_EQ(h.reports[0].lociMissing, missing ? 1u : 0u) << FormatName(format);
        EXPECT_EQ(h.reports[0].individualsMissing, missing ? 4u : 0u) << FormatName(format);
    }
}

// The default format: a code that a recoding table does not know ("ab" in <abxcd>, where it would read as a
// heterozygote) is written "--" in the female and male files and kept in the integrated file; a code not valid
// for a copied type ("mm" in <lmxll>) stays in every file as read. Both are warned of, with their first locus.
// Split only copies the lines unexamined, and a run that only checks reports them instead: neither warns.
TEST(OutputFormatRun, TheDefaultFormatWarnsOfCodesATypeDoesNotKnow) {
    const std::string master =
        CrLf({"name = pop-mix", "nind = 4", "popt = CP", "M7 <abxcd> ac bd ab bc", "M8 <abxcd> ab xx ad uu",
              "L1 <lmxll> ll mm lm mm", "name = pop-fine", "nind = 1", "F1 <abxaa> ab"});
    const Lines header = {"NIND = 4", "POPT = CP"};
    const auto file = [&](const std::string& name, const Lines& loci) {
        Lines lines = {name, "NLOC=" + std::to_string(loci.size())};
        lines.insert(lines.end(), header.begin(), header.end());
        lines.insert(lines.end(), loci.begin(), loci.end());
        return CrLf(lines);
    };
    TempDir dir;
    RecordingHost host;
    host.allowInspection = false;
    ASSERT_EQ(SplitMaster(dir, master, host), "");
    EXPECT_EQ(
        ReadBytes(dir / "mixA.loc"),
        file("NAME = POP-MIX", {"M7 <ABXCD>   AC BD AB BC", "M8 <ABXCD>   AB XX AD --", "L1 <LMXLL> LL MM LM MM"}));
    EXPECT_EQ(
        ReadBytes(dir / "mixF.loc"),
        file("NAME = POP-MIX_F", {"M7 <ABxAA>   Aa Ba -- Ba", "M8 <ABxAA>   -- -- Aa --", "L1 <LMXLL> LL MM LM MM"}));
    EXPECT_EQ(ReadBytes(dir / "mixM.loc"),
              file("NAME = POP-MIX_M", {"M7 <AAxAB>   Aa ab -- aa", "M8 <AAxAB>   -- -- Ab --"}));
    EXPECT_EQ(host.warnings,
              (Lines{"mix: 3 genotype codes not valid for their type written as -- in the female and male files "
                     "(first M7 AB)",
                     "mix: 2 genotype codes not valid for their type (first L1 MM)"}));

    for (const bool splitOnly : {true, false}) {
        TempDir other;
        RecordingHost h;
        h.allowInspection = false;
        h.splitOnly = splitOnly;
        h.checkOnly = !splitOnly;
        h.report = !splitOnly;
        ASSERT_EQ(SplitMaster(other, master, h), "");
        EXPECT_EQ(h.warnings, Lines{}) << (splitOnly ? "split only" : "check only");
        if (!splitOnly) {
            ASSERT_EQ(h.reports.size(), 2u);
            EXPECT_EQ(h.reports[0].invalidCodes, 3u);
        }
    }
}

// The window may offer another format for the next population; each population is written in the format it
// began with.
class SwitchingHost : public RecordingHost {
public:
    // Once the first population is saved, where the window pauses.
    void Repaint(LineList& list) override {
        RecordingHost::Repaint(list);
        format = kCrosslink;
    }
};

TEST(OutputFormatRun, EachPopulationInTheFormatItBeganWith) {
    TempDir dir;
    WriteBytes(dir / "master.loc", kMaster);
    SwitchingHost host;
    host.allowInspection = false;
    host.outputFolder = dir.path();
    RunSplit(dir / "master.loc", host);
    EXPECT_EQ(ReadBytes(dir / "mixed1M.loc").substr(0, 22), "NAME = POP-MIXED1_M\r\nN");
    EXPECT_EQ(ReadBytes(dir / "mixed2M.loc"), Lf({"Ly1 <nnxnp> {-1} np"}));
}

// ---- Lines longer than a piece -------------------------------------------------------------------------------

// The pieces a format hands on, file by file, as a run's lists get them.
class PieceRecorder final : public LinePieces {
public:
    void Piece(std::size_t file, std::string_view bytes) override { pieces[file].append(bytes); }
    std::string pieces[3];
};

TEST(OutputFormatPieces, ALineMadeInPiecesIsTheLineMadeWholeInEveryFormat) {
    // Locus lines of several pieces each: every code of their types in both cases, missing forms, an invalid
    // code and a phase token late in the line; the line ends at a piece's edge or just after one.
    const auto repeated = [](std::string_view codes, std::size_t bytes) {
        std::string line;
        while (line.size() < bytes)
            line.append(codes);
        return line;
    };
    const std::size_t longer = 2 * kLinePiece + kLinePiece / 3;
    const Lines lines = {
        "Lc1 <abxcd> {01}" + repeated(" ac bd Bc aD -- uu ad .", longer) + " zz ac",
        "lx2 <ABxAA>" + repeated(" ab aa Ab u --", longer) + " {1-} ab",
        "hk3 <hkxhk> {00}" + repeated(" hh hk kk h- k- --", kLinePiece - 17) + " hk",
        "np4 <nnxnp> {-0}" + repeated(" nn np", kLinePiece + 5),
        "ef5 <efxeg> {11}" + repeated(" ee ef eg fg -- EG", longer),
        "un6 <zzxzz>" + repeated(" ab", kLinePiece + 1),
        "short <abxcd> {00} ac bd",
    };
    for (const OutputFormatEntry& entry : kOutputFormats) {
        for (const bool phaseTokens : {false, true}) {
            const std::unique_ptr<FileFormat> whole = MakeFileFormat(entry.format);
            const std::unique_ptr<FileFormat> pieced = MakeFileFormat(entry.format);
            const std::unique_ptr<FileFormat> counted = MakeFileFormat(entry.format);
            PieceRecorder recorder;
            pieced->SendPiecesTo(&recorder);
            for (FileFormat* f : {whole.get(), pieced.get(), counted.get()}) {
                f->BeginPopulation(false, false);
                f->WritePhaseTokens(phaseTokens);
            }
            for (const std::string& line : lines) {
                std::string upper = line;
                UpperCaseInPlace(upper.data(), upper.data() + upper.size());
                const LetterCase asRead(upper, line);
                const FileLines w = whole->LinesOf(upper, asRead);
                const bool has[3] = {w.hasIntegrated, w.hasFemale, w.hasMale};
                // A line left out is no line: its view may be anything.
                const std::string made[3] = {has[0] ? std::string(w.integrated) : "",
                                             has[1] ? std::string(w.female) : "", has[2] ? std::string(w.male) : ""};
                for (std::string& p : recorder.pieces)
                    p.clear();
                const FileLines& p = pieced->LinesOf(upper, asRead);
                const std::string_view rests[3] = {p.integrated, p.female, p.male};
                const bool pieceHas[3] = {p.hasIntegrated, p.hasFemale, p.hasMale};
                const std::string what = std::string(entry.name) + (phaseTokens ? " with phase tokens: " : ": ") +
                                         line.substr(0, 16) + " (" + std::to_string(line.size()) + " bytes)";
                for (std::size_t i = 0; i < 3; ++i) {
                    ASSERT_EQ(pieceHas[i], has[i]) << what << ", file " << i;
                    if (has[i]) {
                        // Compared by their sizes and where they first differ, not printed whole.
                        const std::string got = recorder.pieces[i] + std::string(rests[i]);
                        ASSERT_EQ(got.size(), made[i].size()) << what << ", file " << i;
                        const auto at = std::mismatch(got.begin(), got.end(), made[i].begin()).first - got.begin();
                        ASSERT_EQ(at, static_cast<std::ptrdiff_t>(got.size())) << what << ", file " << i;
                    } else {
                        ASSERT_EQ(recorder.pieces[i].size(), 0u) << what << ", file " << i;
                    }
                }
                if (counted->LinesFollowType()) {
                    const LocusFiles files = counted->FilesOf(upper, asRead);
                    EXPECT_EQ(files.integrated, has[0]) << what;
                    EXPECT_EQ(files.female, has[1]) << what;
                    EXPECT_EQ(files.male, has[2]) << what;
                }
            }
            EXPECT_EQ(pieced->PopulationWarnings("p", true), whole->PopulationWarnings("p", true)) << entry.name;
        }
    }
}

} // namespace
} // namespace quillmar
