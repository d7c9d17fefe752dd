// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the OneMap, Lep-MAP3 and MAPpoly formats: their lines, first lines, warnings, notes and refusals.
//
// Every type and code in each format's own codes (partly known genotypes, dominant scores, missing forms and
// codes a type does not know among them), OneMap's C.8 for dominant loci, the loci left out for their number
// of genotypes; then whole runs: the files as written, the names and counts that lead them, and the names and
// names sections each program cannot take, which write nothing of the population.
#include "TestSupport.h"
#include "core/base/Text.h"
#include "core/formats/FileFormat.h"
#include "core/formats/MappolyFormat.h"

#include <gtest/gtest.h>

#include <optional>

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::RecordingHost;
using test::SplitMaster;
using test::TempDir;
using Lines = std::vector<std::string>;

const std::nullopt_t absent = std::nullopt;
constexpr OutputFormat kOnemap = OutputFormat::Onemap;
constexpr OutputFormat kLepmap = OutputFormat::Lepmap3;
constexpr OutputFormat kMappoly = OutputFormat::Mappoly;

// Lep-MAP3's ten likelihoods of a genotype that may be any of `genotypes` (of AA AC AG AT CC CG CT GG GT TT),
// after a TAB; all ten 1 for none given.
std::string L(const Lines& genotypes = {}) {
    static const Lines order = {"AA", "AC", "AG", "AT", "CC", "CG", "CT", "GG", "GT", "TT"};
    std::string text = "\t";
    for (std::size_t j = 0; j < order.size(); ++j) {
        const bool allowed =
            genotypes.empty() || std::find(genotypes.begin(), genotypes.end(), order[j]) != genotypes.end();
        if (j > 0)
            text += ' ';
        text += allowed ? "1" : "0.001";
    }
    return text;
}
// A Lep-MAP3 line: the marker, its number, then the parents' and each individual's likelihoods.
std::string Lep(const std::string& name, int number, const Lines& likelihoods) {
    std::string line = name;
    line += '\t';
    line += std::to_string(number);
    for (const std::string& l : likelihoods)
        line += l;
    return line;
}

struct LocusCase {
    OutputFormat format;
    std::string line; // as read; the writer is given it upper-cased beside it, as the run does
    std::optional<std::string> integrated, female, male;
};

// The lines of each case, each given as the only locus of a population of its number of genotypes.
void CheckLines(const LocusCase& c, bool splitOnly) {
    const auto writer = MakeFileFormat(c.format);
    writer->BeginPopulation(splitOnly, false);
    std::string upper = c.line;
    UpperCaseInPlace(upper.data(), upper.data() + upper.size());
    const FileLines& out = writer->LinesOf(upper, LetterCase(upper, c.line));
    const auto got = [](bool has, std::string_view line) {
        return has ? std::optional(std::string(line)) : std::nullopt;
    };
    EXPECT_EQ(got(out.hasIntegrated, out.integrated), c.integrated) << FormatName(c.format) << ": " << c.line;
    EXPECT_EQ(got(out.hasFemale, out.female), c.female) << FormatName(c.format) << ": " << c.line;
    EXPECT_EQ(got(out.hasMale, out.male), c.male) << FormatName(c.format) << ": " << c.line;
    // Counting the lines without making them gives the same files.
    writer->BeginPopulation(splitOnly, false);
    const LocusFiles files = writer->FilesOf(upper, LetterCase(upper, c.line));
    EXPECT_EQ(files.integrated, c.integrated.has_value()) << FormatName(c.format) << ": " << c.line;
    EXPECT_EQ(files.female, c.female.has_value()) << FormatName(c.format) << ": " << c.line;
    EXPECT_EQ(files.male, c.male.has_value()) << FormatName(c.format) << ": " << c.line;
}

TEST(MarkerTableFormat, EveryTypeAndCodeInEachFormat) {
    // clang-format off
    const LocusCase cases[] = {
        // OneMap: its types and codes of Wu et al.; the per-parent lines as the single-parent types they are;
        // every missing form, partly known genotypes (integrated) and codes the type does not know as "-".
        {kOnemap, "Md-a1 <abxaa> ab aa u . - -- uu xy", "*Md-a1 D1.10 ab a - - - - - -",
         "*Md-a1 D1.10 ab a - - - - - -", absent},
        {kOnemap, "b1 <AAxAB> ab aa", "*b1 D2.15 ab a", absent, "*b1 D2.15 ab a"},
        {kOnemap, "c1 <abxab> aa ab bb ba", "*c1 B3.7 a ab b -", "*c1 B3.7 a ab b -", "*c1 B3.7 a ab b -"},
        {kOnemap, "d1 <abxac> aa ac ba bc au bu ua uc uu ab", "*d1 A.2 a ac ba bc - - - - - -",
         "*d1 D1.10 a a ab ab a ab - - - -", "*d1 D2.15 a ab a ab - - a ab - -"},
        {kOnemap, "e1 <abxcd> ac ad bc bd au bu uc ud uu", "*e1 A.1 ac ad bc bd - - - - -",
         "*e1 D1.10 a a ab ab a ab - - -", "*e1 D2.15 a ab a ab - - a ab -"},
        {kOnemap, "l1 <lmxll> {0-} ll lm", "*l1 D1.10 a ab", "*l1 D1.10 a ab", absent},
        {kOnemap, "n1 <nnxnp> (a) nn np", "*n1 D2.15 a ab", absent, "*n1 D2.15 a ab"},
        {kOnemap, "h1 <hkxhk> hh hk kh kk h- k- --", "*h1 B3.7 a ab ab b - - -", "*h1 B3.7 a ab ab b - - -",
         "*h1 B3.7 a ab ab b - - -"},
        {kOnemap, "f1 <efxeg> ee ef fe eg ge fg gf fu uf gu ug uu", "*f1 A.2 a ba ba ac ac bc bc - - - - -",
         "*f1 D1.10 a ab ab a a ab ab ab ab - - -", "*f1 D2.15 a a a ab ab ab ab - - ab ab -"},
        // A locus scored only dominantly is OneMap's C.8 ("a" the dominant score, "o" the other homozygote).
        {kOnemap, "k1 <hkxhk> h- kk -- h-", "*k1 C.8 a o - a", "*k1 C.8 a o - a", "*k1 C.8 a o - a"},
        {kOnemap, "k2 <abxab> b- aa b-", "*k2 C.8 a o a", "*k2 C.8 a o a", "*k2 C.8 a o a"},
        {kOnemap, "z1 <zzxzz> ab", absent, absent, absent},

        // MAPpoly: the parents' dosages and each individual's, copies of the type's second allele; the
        // integrated file holds the two-allele types only.
        {kMappoly, "Md-a1 <abxaa> ab aa u -- xy", "Md-a1,1,0,NA,NA,1,0,NA,NA,NA", "Md-a1,1,0,NA,NA,1,0,NA,NA,NA",
         absent},
        {kMappoly, "b1 <aaxab> aa ab", "b1,0,1,NA,NA,0,1", absent, "b1,0,1,NA,NA,0,1"},
        {kMappoly, "c1 <abxab> aa ab bb a- b-", "c1,1,1,NA,NA,0,1,2,NA,NA", "c1,1,1,NA,NA,0,1,2,NA,NA",
         "c1,1,1,NA,NA,0,1,2,NA,NA"},
        {kMappoly, "d1 <abxac> aa ac ba bc au bu ua uc", absent, "d1,1,0,NA,NA,0,0,1,1,0,1,NA,NA",
         "d1,0,1,NA,NA,0,1,0,1,NA,NA,0,1"},
        {kMappoly, "e1 <abxcd> ac ad bc bd au uc ud", absent, "e1,1,0,NA,NA,0,0,1,1,0,NA,NA",
         "e1,0,1,NA,NA,0,1,0,1,NA,0,1"},
        {kMappoly, "f1 <efxeg> ee fe eg fg fu gu", absent, "f1,1,0,NA,NA,0,1,0,1,1,NA", "f1,0,1,NA,NA,0,0,1,1,NA,1"},
        {kMappoly, "h1 <hkxhk> {01} hh kh hk kk h-", "h1,1,1,NA,NA,0,1,1,2,NA", "h1,1,1,NA,NA,0,1,1,2,NA",
         "h1,1,1,NA,NA,0,1,1,2,NA"},
        {kMappoly, "l1 <lmxll> ll lm", "l1,1,0,NA,NA,0,1", "l1,1,0,NA,NA,0,1", absent},
        {kMappoly, "n1 <nnxnp> nn np", "n1,0,1,NA,NA,0,1", absent, "n1,0,1,NA,NA,0,1"},

        // Lep-MAP3: one line, in the integrated file; the parents' genotypes from the type, each genotype's
        // likelihoods: 1 for what it allows, every genotype where nothing is known.
        {kLepmap, "Md-a1 <abxaa> ab aa -- xy", Lep("Md-a1", 1, {L({"AC"}), L({"AA"}), L({"AC"}), L({"AA"}), L(), L()}),
         absent, absent},
        {kLepmap, "b1 <aaxab> aa ab", Lep("b1", 1, {L({"AA"}), L({"AC"}), L({"AA"}), L({"AC"})}), absent, absent},
        {kLepmap, "c1 <abxab> aa ab bb a- b-",
         Lep("c1", 1, {L({"AC"}), L({"AC"}), L({"AA"}), L({"AC"}), L({"CC"}), L({"AA", "AC"}), L({"AC", "CC"})}),
         absent, absent},
        {kLepmap, "d1 <abxac> aa ac ba bc au ua uu",
         Lep("d1", 1, {L({"AC"}), L({"AG"}), L({"AA"}), L({"AG"}), L({"AC"}), L({"CG"}), L({"AA", "AG"}),
                       L({"AA", "AC"}), L()}),
         absent, absent},
        {kLepmap, "e1 <abxcd> ac ad bc bd bu ud",
         Lep("e1", 1, {L({"AC"}), L({"GT"}), L({"AG"}), L({"AT"}), L({"CG"}), L({"CT"}), L({"CG", "CT"}),
                       L({"AT", "CT"})}),
         absent, absent},
        {kLepmap, "f1 <efxeg> ee fe eg fg gu",
         Lep("f1", 1, {L({"AC"}), L({"AG"}), L({"AA"}), L({"AC"}), L({"AG"}), L({"CG"}), L({"AG", "CG"})}), absent,
         absent},
        {kLepmap, "h1 <hkxhk> hh hk kh kk h-",
         Lep("h1", 1, {L({"AC"}), L({"AC"}), L({"AA"}), L({"AC"}), L({"AC"}), L({"CC"}), L({"AA", "AC"})}), absent,
         absent},
        {kLepmap, "l1 <lmxll> {1-} ll lm", Lep("l1", 1, {L({"AC"}), L({"AA"}), L({"AA"}), L({"AC"})}), absent, absent},
        {kLepmap, "n1 <nnxnp> np", Lep("n1", 1, {L({"AA"}), L({"AC"}), L({"AC"})}), absent, absent},
        {kLepmap, "z1 <zzxzz> ab", absent, absent, absent},
    };
    // clang-format on
    for (const LocusCase& c : cases)
        CheckLines(c, false);
}

TEST(MarkerTableFormat, SplitOnlyWritesTheIntegratedLineAlone) {
    const LocusCase cases[] = {
        {kOnemap, "a1 <abxac> aa", "*a1 A.2 a", absent, absent},
        {kMappoly, "a2 <abxac> aa", absent, absent, absent},
        {kMappoly, "a3 <hkxhk> hk", "a3,1,1,NA,NA,1", absent, absent},
    };
    for (const LocusCase& c : cases)
        CheckLines(c, true);
}

// Loci are compared with the population's number of individuals (NIND, else the first locus's count); what
// cannot be written in a program's codes is counted, with its first case as read.
TEST(MarkerTableFormat, WarnsOfWhatItLeavesOutOrWritesAsMissing) {
    const struct {
        OutputFormat format;
        long long nind; // 0: no NIND line
        Lines loci;
        Lines warnings;
    } cases[] = {
        {kOnemap,
         0,
         {"a1 <abxaa> ab aa", "a2 <abxaa> ab", "a3 <zz> ab", "A4 <abxcd> aU Xy", "a5 <hkxhk> H- hh",
          "a6 <lmxll> a b c"},
         {"p: 1 loci of unknown type left out (first a3)",
          "p: 2 loci whose genotype count is not the population's 2 individuals left out (first a2)",
          "p: 1 genotype codes not valid for their type written as - (first A4 Xy)",
          "p: 1 dominant scores written as - (first a5 H-)",
          "p: 1 genotypes that give one parent's allele only written as - in the integrated file (first A4 aU)"}},
        // A NIND value decides the count, from the first locus on.
        // ... and a parent that no locus written segregates in leaves a file that OneMap does not load.
        {kOnemap,
         3,
         {"a1 <abxaa> ab aa", "a2 <abxaa> ab aa ab"},
         {"p: 1 loci whose genotype count is not the population's 3 individuals left out (first a1)",
          "p: its male file holds no marker, and OneMap reads no file without one"}},
        {kMappoly,
         0,
         {"d1 <abxcd> ac bd", "h1 <hkxhk> hk k-", "f1 <efxeg> ee fg"},
         {"p: 2 multi-allelic loci left out of the integrated file (first d1)",
          "p: 1 dominant scores written as NA (first h1 k-)"}},
        // Lep-MAP3 holds every genotype but a code the type does not know.
        {kLepmap,
         0,
         {"h1 <hkxhk> h- k-", "d1 <abxcd> au ud", "a1 <abxaa> aa zz"},
         {"p: 1 genotype codes not valid for their type written as missing (all likelihoods 1) (first a1 zz)"}},
    };
    for (const auto& c : cases) {
        const auto writer = MakeFileFormat(c.format);
        writer->BeginPopulation(false, false);
        if (c.nind > 0)
            writer->SetNind(c.nind);
        for (const std::string& line : c.loci) {
            std::string upper = line;
            UpperCaseInPlace(upper.data(), upper.data() + upper.size());
            writer->LinesOf(upper, LetterCase(upper, line));
        }
        EXPECT_EQ(writer->PopulationWarnings("p", true), c.warnings) << FormatName(c.format) << " " << c.loci[0];
        writer->BeginPopulation(false, false);
        EXPECT_EQ(writer->PopulationWarnings("p", true), Lines{});
    }
}

// R's make.names, which read.csv applies to MAPpoly's header row.
TEST(MarkerTableFormat, TheNamesReadCsvKeepsAreRsSyntacticNames) {
    for (const char* kept : {"I_1", "plant.2", ".a", "a1_b", "\xC3\x84pfel", "TRUEx"})
        EXPECT_TRUE(MappolyFormat::KeptByReadCsv(kept)) << kept;
    for (const char* changed : {"", "1A", "a-b", "a b", ".2x", "_a", "TRUE", "NA", "..1", "in", "x!"})
        EXPECT_FALSE(MappolyFormat::KeptByReadCsv(changed)) << changed;
}

// ---- Whole runs ----------------------------------------------------------------------------------------------

std::string Lf(const Lines& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// Two populations as people keep them: comments, a wrapped locus, a names section after the loci, phase and
// classification tokens, mixed case; the second without names, NIND from its header.
const std::string kMaster = CrLf({"; two crosses",
                                  "Name = pop-Mixed1 ; first cross",
                                  "nind = 3",
                                  "popt = cp",
                                  "nloc = 4",
                                  "Lx1 <abxaa> {0-} ab aa ab ; rescored",
                                  "Lx2 <abxac> {01}",
                                  "  aa ac",
                                  "  ba",
                                  "Lx3 <abxcd> ac bd bc",
                                  "Lx4 <hkxhk> (hh,hk,kk) hh kh h-",
                                  "individual names:",
                                  "Plant-1 ; first",
                                  "  Plant_2",
                                  "P3",
                                  "name = pop-Mixed2",
                                  "nind = 2",
                                  "popt = CP",
                                  "Ly1 <aaxab> ab aa",
                                  "Ly2 <nnxnp> np"});

TEST(MarkerTableFormatRun, WritesEachFormatsFilesLedByTheIndividuals) {
    const struct {
        OutputFormat format;
        std::vector<std::pair<std::string, std::string>> files;
        Lines warnings, notes;
    } cases[] = {
        {kOnemap,
         {{"mixed1A.loc", Lf({"data type outcross", "3 4 0 0 0", "Plant-1 Plant_2 P3", "*Lx1 D1.10 ab a ab",
                              "*Lx2 A.2 a ac ba", "*Lx3 A.1 ac bd bc", "*Lx4 B3.7 a ab -"})},
          {"mixed1F.loc", Lf({"data type outcross", "3 4 0 0 0", "Plant-1 Plant_2 P3", "*Lx1 D1.10 ab a ab",
                              "*Lx2 D1.10 a a ab", "*Lx3 D1.10 a ab ab", "*Lx4 B3.7 a ab -"})},
          {"mixed1M.loc", Lf({"data type outcross", "3 3 0 0 0", "Plant-1 Plant_2 P3", "*Lx2 D2.15 a ab a",
                              "*Lx3 D2.15 a ab a", "*Lx4 B3.7 a ab -"})},
          {"mixed2A.loc", Lf({"data type outcross", "2 1 0 0 0", "ind1 ind2", "*Ly1 D2.15 ab a"})},
          {"mixed2F.loc", Lf({"data type outcross", "2 0 0 0 0", "ind1 ind2"})},
          {"mixed2M.loc", Lf({"data type outcross", "2 1 0 0 0", "ind1 ind2", "*Ly1 D2.15 ab a"})}},
         {"mixed1: 1 dominant scores written as - (first Lx4 h-)",
          "mixed2: 1 loci whose genotype count is not the population's 2 individuals left out (first Ly2)",
          "mixed2: its female file holds no marker, and OneMap reads no file without one"},
         {"mixed1: 3 loci written without their phase or classification tokens, which OneMap does not read "
          "(first Lx1)"}},
        {kMappoly,
         {{"mixed1A.loc",
           Lf({"marker,P1,P2,chrom,genome_pos,Plant-1,Plant_2,P3", "Lx1,1,0,NA,NA,1,0,1", "Lx4,1,1,NA,NA,0,1,NA"})},
          {"mixed1F.loc", Lf({"marker,P1,P2,chrom,genome_pos,Plant-1,Plant_2,P3", "Lx1,1,0,NA,NA,1,0,1",
                              "Lx2,1,0,NA,NA,0,0,1", "Lx3,1,0,NA,NA,0,1,1", "Lx4,1,1,NA,NA,0,1,NA"})},
          {"mixed1M.loc", Lf({"marker,P1,P2,chrom,genome_pos,Plant-1,Plant_2,P3", "Lx2,0,1,NA,NA,0,1,0",
                              "Lx3,0,1,NA,NA,0,1,0", "Lx4,1,1,NA,NA,0,1,NA"})},
          {"mixed2A.loc", Lf({"marker,P1,P2,chrom,genome_pos,ind1,ind2", "Ly1,0,1,NA,NA,1,0"})},
          {"mixed2F.loc", Lf({"marker,P1,P2,chrom,genome_pos,ind1,ind2"})},
          {"mixed2M.loc", Lf({"marker,P1,P2,chrom,genome_pos,ind1,ind2", "Ly1,0,1,NA,NA,1,0"})}},
         {"mixed1: 2 multi-allelic loci left out of the integrated file (first Lx2)",
          "mixed1: 1 dominant scores written as NA (first Lx4 h-)",
          "mixed1: 1 individual names that R's read.csv changes for MAPpoly (first Plant-1)",
          "mixed2: 1 loci whose genotype count is not the population's 2 individuals left out (first Ly2)"},
         {"mixed1: 3 loci written without their phase or classification tokens, which MAPpoly does not read "
          "(first Lx1)"}},
        {kLepmap,
         {{"mixed1A.loc",
           Lf({"CHR\tPOS\tmixed1\tmixed1\tmixed1\tmixed1\tmixed1", "CHR\tPOS\tfemale\tmale\tPlant-1\tPlant_2\tP3",
               "CHR\tPOS\t0\t0\tmale\tmale\tmale", "CHR\tPOS\t0\t0\tfemale\tfemale\tfemale", "CHR\tPOS\t2\t1\t0\t0\t0",
               "CHR\tPOS\t0\t0\t0\t0\t0", Lep("Lx1", 1, {L({"AC"}), L({"AA"}), L({"AC"}), L({"AA"}), L({"AC"})}),
               Lep("Lx2", 2, {L({"AC"}), L({"AG"}), L({"AA"}), L({"AG"}), L({"AC"})}),
               Lep("Lx3", 3, {L({"AC"}), L({"GT"}), L({"AG"}), L({"CT"}), L({"CG"})}),
               Lep("Lx4", 4, {L({"AC"}), L({"AC"}), L({"AA"}), L({"AC"}), L({"AA", "AC"})})})},
          {"mixed2A.loc", Lf({"CHR\tPOS\tmixed2\tmixed2\tmixed2\tmixed2", "CHR\tPOS\tfemale\tmale\tind1\tind2",
                              "CHR\tPOS\t0\t0\tmale\tmale", "CHR\tPOS\t0\t0\tfemale\tfemale", "CHR\tPOS\t2\t1\t0\t0",
                              "CHR\tPOS\t0\t0\t0\t0", Lep("Ly1", 1, {L({"AA"}), L({"AC"}), L({"AC"}), L({"AA"})})})}},
         {"mixed2: 1 loci whose genotype count is not the population's 2 individuals left out (first Ly2)"},
         {"mixed1: 3 loci written without their phase or classification tokens, which Lep-MAP3 does not read "
          "(first Lx1)"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        RecordingHost host;
        host.format = c.format;
        host.allowInspection = false;
        host.outputFolder = dir.path();
        EXPECT_EQ(SplitMaster(dir, kMaster, host), "") << FormatName(c.format);
        Lines names{"master.loc"};
        for (const auto& [name, bytes] : c.files) {
            EXPECT_EQ(ReadBytes(dir / name), bytes) << FormatName(c.format) << " " << name;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir.Files(), names) << FormatName(c.format);
        EXPECT_EQ(host.warnings, c.warnings) << FormatName(c.format);
        // The notes are logged after the population's files, not warned of.
        Lines notes;
        for (const std::string& line : host.Log.Lines())
            if (line.find("without their phase") != std::string::npos)
                notes.push_back(line);
        EXPECT_EQ(notes, c.notes) << FormatName(c.format);
    }
}

// What a program cannot read refuses the population, named, and nothing of it is written; the populations
// before it stay written.
TEST(MarkerTableFormatRun, RefusesWhatItsProgramCannotRead) {
    const std::string before = CrLf({"name = pop-ok", "nind = 1", "k1 <abxaa> ab"});
    const struct {
        OutputFormat format;
        Lines population;
        std::string message;
    } cases[] = {
        {kOnemap, {"L,1 <abxaa> ab aa"}, "OneMap cannot take the marker name \"L,1\": a comma"},
        {kOnemap, {"*L1 <abxaa> ab aa"}, "OneMap cannot take the marker name \"*L1\": a leading *"},
        {kOnemap,
         {"L1 <abxaa> ab aa", "individual names:", "p1", "'p2"},
         "OneMap cannot take the individual name \"'p2\": a leading quote"},
        {kOnemap,
         {"L1 <abxaa> ab aa", "individual names:", "plant 1", "p2"},
         "OneMap cannot take the individual name \"plant 1\": a blank"},
        {kOnemap,
         {"L1 <abxaa> ab aa", "l1 <abxaa> ab aa", "L1 <lmxll> ll lm"},
         "OneMap reads no file with two markers named \"L1\""},
        {kOnemap,
         {"L1 <abxaa> ab aa", "individual names:", "p1", "p2", "p3"},
         "its individual names section names 3, its loci have 2 genotypes each (OneMap names every individual)"},
        {kMappoly, {"L\"1 <abxaa> ab aa"}, "MAPpoly cannot take the marker name \"L\"1\": a double quote"},
        {kMappoly,
         {"L1 <abxaa> ab aa", "individual names:", "p,1", "p2"},
         "MAPpoly cannot take the individual name \"p,1\": a comma"},
        {kLepmap,
         {"L#1 <abxaa> ab aa"},
         "Lep-MAP3 cannot take the marker name \"L#1\": a #, where Lep-MAP3's "
         "comments start"},
        {kLepmap,
         {"L1 <abxaa> ab aa", "individual names:", "0", "p2"},
         "Lep-MAP3 cannot take the individual name \"0\": Lep-MAP3's name for no parent"},
        {kLepmap,
         {"L1 <abxaa> ab aa", "individual names:", "p1", "female"},
         "Lep-MAP3 cannot take the individual name \"female\": the name of a parent"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        RecordingHost host;
        host.format = c.format;
        host.allowInspection = false;
        host.outputFolder = dir.path();
        Lines master{"name = pop-bad", "nind = 2"};
        master.insert(master.end(), c.population.begin(), c.population.end());
        EXPECT_EQ(SplitMaster(dir, before + CrLf(master), host), "Cannot create file badA.loc: " + c.message)
            << FormatName(c.format) << " " << c.population[0];
        Lines expected{"master.loc", "okA.loc"};
        if (FormatWritesParentFiles(c.format))
            expected = {"master.loc", "okA.loc", "okF.loc", "okM.loc"};
        EXPECT_EQ(dir.Files(), expected) << FormatName(c.format) << " " << c.population[0];
    }
    // Lep-MAP3 names the family by the population.
    TempDir dir;
    RecordingHost host;
    host.format = kLepmap;
    host.outputFolder = dir.path();
    EXPECT_EQ(SplitMaster(dir, CrLf({"name = pop-a#b", "L1 <abxaa> ab"}), host),
              "Cannot create file a#bA.loc: Lep-MAP3 cannot take the population name \"a#b\": a #, where Lep-MAP3's "
              "comments start");
}

// A file whose every locus is left out is not written, with the reason.
TEST(MarkerTableFormatRun, AFileOfNoLocusItShouldHoldIsNotWritten) {
    TempDir dir;
    RecordingHost host;
    host.format = kMappoly;
    host.outputFolder = dir.path();
    EXPECT_EQ(SplitMaster(dir, CrLf({"name = pop-m", "d1 <abxcd> ac bd", "d2 <abxac> aa ac"}), host),
              "Cannot create file mA.loc: MAPpoly reads none of its 2 loci: 2 of types it does not read");
    host.format = kOnemap;
    EXPECT_EQ(SplitMaster(dir, CrLf({"name = pop-m", "nind = 3", "d1 <abxcd> ac bd", "d2 <abxac> aa ac"}), host),
              "Cannot create file mA.loc: OneMap reads none of its 2 loci: 2 with other genotype counts than its "
              "individuals'");
    // Each reason is counted, as for every format.
    EXPECT_EQ(SplitMaster(dir, CrLf({"name = pop-m", "nind = 2", "d1 <abxcd> ac", "d2 <zzxzz> aa ac"}), host),
              "Cannot create file mA.loc: OneMap reads none of its 2 loci: 1 with other genotype counts than its "
              "individuals', 1 of types it does not know");
    EXPECT_EQ(dir.Files(), Lines{"master.loc"});
}

// Lep-MAP3's one file per population: no female or male file, with split only or without.
TEST(MarkerTableFormatRun, LepMap3WritesOneFilePerPopulation) {
    for (const bool splitOnly : {false, true}) {
        TempDir dir;
        RecordingHost host;
        host.format = kLepmap;
        host.splitOnly = splitOnly;
        host.outputFolder = dir.path();
        EXPECT_EQ(SplitMaster(dir, kMaster, host), "");
        EXPECT_EQ(dir.Files(), (Lines{"master.loc", "mixed1A.loc", "mixed2A.loc"}));
        Lines logged;
        for (const std::string& line : host.Log.Lines())
            if (line.find("created") != std::string::npos || line.find("phase") != std::string::npos)
                logged.push_back(line);
        EXPECT_EQ(logged, (Lines{"mixed1A.loc created",
                                 "mixed1: 3 loci written without their phase or classification tokens, "
                                 "which Lep-MAP3 does not read (first Lx1)",
                                 "mixed2A.loc created"}))
            << splitOnly;
    }
}

} // namespace
} // namespace quillmar
