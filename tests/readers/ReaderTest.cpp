// SPDX-License-Identifier: GPL-2.0-or-later
// Tests that R/qtl and Crosslink read the files of their formats as the master file means them.
//
// The rqtl and crosslink formats read by the programs they are for. Every file written must load in R/qtl
// (read.cross, format "mapqtl") or in Crosslink (its loader, and crosslink_group run on it), and the genotypes
// the program reads from it must be what it reads from the master file made readable for it by hand (the
// fixtures): the same codes for the integrated file; for a per-parent file, the same allele from that parent.
#include "MemoryHost.h"
#include "ReaderSupport.h"
#include "SplitCommand.h"
#include "TestSupport.h"
#include "VcfCommand.h"
#include "core/base/Text.h"
#include "core/report/FigureText.h"
#include "core/run/SplitRun.h"
#include "core/screening/PopulationScreen.h"
#include "core/types/SegregationTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

namespace quillmar {
namespace {

using test::CommandLine;
using test::ReadBytes;
using test::RunTool;
using test::TempDir;
using test::ToolResult;
using test::WriteBytes;
using Lines = std::vector<std::string>;

const std::filesystem::path kSource(QUILLMAR_SOURCE_DIR);
const std::filesystem::path kFixtures = kSource / "tests" / "readers" / "fixtures";
const std::filesystem::path kCrosslink(QUILLMAR_CROSSLINK_BIN);
const std::filesystem::path kRealFile =
    std::filesystem::path(QUILLMAR_REALDATA_DIR) / "crosslink_test01_orig_SIMULATED_10groups.loc";

const std::filesystem::path kRscript(QUILLMAR_RSCRIPT);
const std::filesystem::path kRqtlScript = kSource / "tests" / "readers" / "rqtl_genotypes.R";

// The locus lines of a file as a program splits them: fields separated by blanks, comments left out.
std::vector<Lines> LocusFields(const std::filesystem::path& file) {
    std::vector<Lines> loci;
    std::istringstream in(ReadBytes(file));
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find(';'));
        if (line.find('<') == std::string::npos)
            continue;
        std::istringstream fields(line);
        Lines f;
        for (std::string field; fields >> field;)
            f.push_back(field);
        loci.push_back(f);
    }
    return loci;
}

// Splits `master` in `format` into `out` with quillmar-split, as a user would.
void Split(const std::filesystem::path& master, const std::string& format, const TempDir& out) {
    const std::string masterName = master.string(), outName = out.path().string();
    const char* argv[] = {"quillmar-split",  "-q", "--format", format.c_str(), "--output-dir", outName.c_str(),
                          masterName.c_str()};
    std::ostringstream o, e;
    ASSERT_EQ(RunSplitCommand(7, argv, o, e), 0) << e.str();
}

// The populations of a master file and their references: the master made readable by hand for each program.
struct Master {
    std::string what;
    std::filesystem::path file;
    struct Population {
        std::string baseName;
        std::filesystem::path rqtlReference, crosslinkReference;
    };
    std::vector<Population> populations;
};

Master Example() {
    return {"the phased example",
            kSource / "examples" / "phased.loc",
            {{"orchard3", kFixtures / "orchard3-rqtl.loc", kFixtures / "orchard3-crosslink.loc"},
             {"orchard4", kFixtures / "orchard4-rqtl.loc", kFixtures / "orchard4-crosslink.loc"}}};
}

// The real file given a header, in `dir`. Its group comment lines are comments to quillmar-split and R/qtl;
// Crosslink reads no comment, so its reference is the file without them.
std::optional<Master> RealFile(const TempDir& dir) {
    if (!std::filesystem::exists(kRealFile))
        return std::nullopt;
    const std::string real = ReadBytes(kRealFile);
    WriteBytes(dir / "test01.loc", ReadBytes(kFixtures / "test01-header.loc") + real);
    WriteBytes(dir / "test01-rqtl.loc", ReadBytes(kFixtures / "test01-rqtl-header.loc") + real);
    std::string withoutComments;
    std::istringstream in(real);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(";", 0) != 0)
            withoutComments += line + "\n";
    WriteBytes(dir / "test01-crosslink.loc", withoutComments);
    return Master{"the simulated Crosslink file with a header",
                  dir / "test01.loc",
                  {{"test01", dir / "test01-rqtl.loc", dir / "test01-crosslink.loc"}}};
}

// The real VCF's master file, written by quillmar-vcf with the neutral phase tokens R/qtl's reader needs, in
// `dir`; its references are the master itself, given a locus count and without its names section for R/qtl,
// and its locus lines alone for Crosslink.
std::optional<Master> VcfMaster(const TempDir& dir) {
    const std::filesystem::path vcf =
        std::filesystem::path(QUILLMAR_REALDATA_DIR) / "reads2map_ptremula_gatk_subset.vcf.gz";
    if (!std::filesystem::exists(vcf))
        return std::nullopt;
    const std::string masterName = (dir / "ptremula.loc").string(), vcfName = vcf.string();
    const char* argv[] = {"quillmar-vcf", "--female",         "PT_F",         "--male", "PT_M", "--phase-tokens",
                          "--output",     masterName.c_str(), vcfName.c_str()};
    std::ostringstream o, e;
    EXPECT_EQ(RunVcfCommand(9, argv, o, e), 0) << e.str();
    std::string rqtl, crosslink;
    std::istringstream in(ReadBytes(dir / "ptremula.loc"));
    std::size_t loci = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("individual names:", 0) == 0)
            break;
        if (line.find('<') != std::string::npos) {
            ++loci;
            crosslink += line + "\n";
        }
        rqtl += line + "\n";
    }
    WriteBytes(dir / "ptremula-rqtl.loc", "nloc = " + std::to_string(loci) + "\n" + rqtl);
    WriteBytes(dir / "ptremula-crosslink.loc", crosslink);
    return Master{"the real VCF's master file",
                  dir / "ptremula.loc",
                  {{"ptremula", dir / "ptremula-rqtl.loc", dir / "ptremula-crosslink.loc"}}};
}

const SegTypeRow& RowOfType(const std::string& type) {
    std::string upper = type;
    UpperCaseInPlace(upper.data(), upper.data() + upper.size());
    return RowOf(Classify(upper));
}

// ---- R/qtl -------------------------------------------------------------------------------------------------

// What R/qtl holds for each file: per marker, its name and four-way genotype codes, in the file's order.
using RqtlMarkers = std::vector<std::pair<std::string, Lines>>;

std::map<std::string, RqtlMarkers> ReadWithRqtl(const std::vector<std::filesystem::path>& files, const TempDir& dir) {
    std::vector<std::filesystem::path> args{kRqtlScript};
    args.insert(args.end(), files.begin(), files.end());
    const ToolResult r = RunTool(CommandLine(kRscript, args), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, RqtlMarkers> read;
    std::istringstream in(r.out);
    RqtlMarkers* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        Lines codes;
        for (std::string c; fields >> c;)
            codes.push_back(c);
        if (name == "file")
            current = &read[codes.at(0)];
        else if (current != nullptr)
            current->emplace_back(name, codes);
    }
    return read;
}

// The allele one parent gave, in R/qtl's codes: 1-4 are the four genotypes of a cross (female allele A or B,
// male allele C or D: AC, BC, AD, BD), 5 and 6 say only the female's allele (A, B), 7 and 8 only the male's.
Lines ParentAlleles(const Lines& codes, bool female) {
    Lines out;
    for (const std::string& c : codes) {
        if (c == "NA")
            out.push_back(c);
        else if (female)
            out.push_back(c == "1" || c == "3" || c == "5" ? "5" : c == "2" || c == "4" || c == "6" ? "6" : "?" + c);
        else
            out.push_back(c == "1" || c == "2" || c == "7" ? "7" : c == "3" || c == "4" || c == "8" ? "8" : "?" + c);
    }
    return out;
}

// Reads the files of `kinds` ("A", "F", "M") of a population and its reference with R/qtl and compares.
void CheckRqtlFiles(const Master& master, const Master::Population& pop, const TempDir& out, const TempDir& dir,
                    const Lines& kinds) {
    const std::string base = pop.baseName;
    std::vector<std::filesystem::path> files{pop.rqtlReference};
    for (const std::string& kind : kinds)
        files.push_back(out / (base + kind + ".loc"));
    const auto read = ReadWithRqtl(files, dir);
    ASSERT_EQ(read.size(), files.size()) << master.what;
    const RqtlMarkers& reference = read.at(pop.rqtlReference.filename().string());
    std::map<std::string, std::string> typeOf;
    for (const Lines& f : LocusFields(pop.rqtlReference))
        typeOf[f.at(0)] = f.at(1);
    ASSERT_EQ(typeOf.size(), reference.size()) << master.what;

    for (const std::string& kind : kinds) {
        RqtlMarkers got = read.at(base + kind + ".loc");
        if (kind == "A") {
            // Integrated: every locus, the same codes.
            EXPECT_EQ(got, reference) << master.what << " " << base;
            continue;
        }
        // Per parent: the loci that segregate in that parent, the same allele from it (the same codes where
        // both parents segregate in two alleles: the file keeps them as <hkxhk>).
        const bool female = kind == "F";
        RqtlMarkers expected;
        for (const auto& [name, codes] : reference) {
            const SegTypeRow& row = RowOfType(typeOf.at(name));
            if (!(female ? row.female : row.male))
                continue;
            const bool both = row.twoAllele == SegType::HKxHK;
            expected.emplace_back(name, both ? codes : ParentAlleles(codes, female));
        }
        for (auto& [name, codes] : got)
            if (typeOf.count(name) != 0 && RowOfType(typeOf.at(name)).twoAllele != SegType::HKxHK)
                codes = ParentAlleles(codes, female);
        EXPECT_EQ(got, expected) << master.what << " " << base << " " << kind;
    }
}

void CheckRqtl(const Master& master, const Master::Population& pop, const TempDir& out, const TempDir& dir) {
    CheckRqtlFiles(master, pop, out, dir, {"A", "F", "M"});
}

// ---- Crosslink ---------------------------------------------------------------------------------------------

// What Crosslink's loader holds for each marker: name, type (LM, NP, HK), phase bits, and the allele from the
// female and from the male of each individual.
struct CrosslinkMarker {
    std::string name, type, phase, female, male;
    bool operator==(const CrosslinkMarker&) const = default;
};
std::ostream& operator<<(std::ostream& o, const CrosslinkMarker& m) {
    return o << m.name << " " << m.type << " " << m.phase << " " << m.female << " " << m.male;
}
using CrosslinkMarkers = std::vector<CrosslinkMarker>;

std::map<std::string, CrosslinkMarkers> ReadWithCrosslink(const std::vector<std::filesystem::path>& files,
                                                          const TempDir& dir) {
    const ToolResult r = RunTool(CommandLine(kCrosslink / "crosslink_dump", files), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, CrosslinkMarkers> read;
    std::istringstream in(r.out);
    CrosslinkMarkers* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        CrosslinkMarker m;
        fields >> m.name >> m.type >> m.phase >> m.female >> m.male;
        if (m.name == "file")
            current = &read[m.type];
        else if (current != nullptr)
            current->push_back(m);
    }
    return read;
}

void CheckCrosslink(const Master& master, const Master::Population& pop, const TempDir& out, const TempDir& dir) {
    const std::string base = pop.baseName;
    const std::vector<std::filesystem::path> ours{out / (base + "A.loc"), out / (base + "F.loc"),
                                                  out / (base + "M.loc")};
    // Crosslink's own program loads each file (it stops on an assertion where its loader cannot read a line).
    for (const auto& file : ours) {
        const ToolResult r = RunTool(CommandLine(kCrosslink / "crosslink_group",
                                                 {"--inp=" + file.string(), "--log=" + (dir / "group.log").string()}),
                                     dir);
        EXPECT_EQ(r.status, 0) << master.what << " " << file << ": " << r.err;
        EXPECT_EQ(
            ReadBytes(dir / "group.log").rfind("#loaded " + std::to_string(LocusFields(file).size()) + " markers", 0),
            0u)
            << file;
    }
    const auto read = ReadWithCrosslink({ours[0], ours[1], ours[2], pop.crosslinkReference}, dir);
    ASSERT_EQ(read.size(), 4u) << master.what;
    // The reference gives a multi-allelic locus as two loci of one name, its female and its male part; the
    // integrated file leaves such loci out.
    const CrosslinkMarkers& reference = read.at(pop.crosslinkReference.filename().string());
    std::map<std::string, int> times;
    for (const auto& m : reference)
        ++times[m.name];
    CrosslinkMarkers integrated, female, male;
    for (const auto& m : reference) {
        if (times[m.name] == 1)
            integrated.push_back(m);
        if (m.type != "NP")
            female.push_back(m);
        if (m.type != "LM")
            male.push_back(m);
    }
    EXPECT_EQ(read.at(base + "A.loc"), integrated) << master.what << " " << base;
    EXPECT_EQ(read.at(base + "F.loc"), female) << master.what << " " << base;
    EXPECT_EQ(read.at(base + "M.loc"), male) << master.what << " " << base;
}

using Check = void (*)(const Master&, const Master::Population&, const TempDir&, const TempDir&);

void SplitAndCheck(const Master& master, const std::string& format, Check check, const TempDir& dir) {
    TempDir out;
    Split(master.file, format, out);
    for (const auto& pop : master.populations)
        check(master, pop, out, dir);
}

TEST(Reader, RqtlReadsTheExampleAsTheMasterFile) {
    TempDir dir;
    SplitAndCheck(Example(), "rqtl", CheckRqtl, dir);
}

// R/qtl reads a file of this size in seconds: one test per file.
class ReaderRqtlRealFile : public testing::TestWithParam<const char*> {};

TEST_P(ReaderRqtlRealFile, ReadsAsTheMasterFile) {
    TempDir dir, out;
    const auto master = RealFile(dir);
    if (!master)
        GTEST_SKIP() << "no real data beside the repository";
    Split(master->file, "rqtl", out);
    CheckRqtlFiles(*master, master->populations.at(0), out, dir, {GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Reader, ReaderRqtlRealFile, testing::Values("A", "F", "M"));

TEST(Reader, CrosslinkReadsTheExampleAsTheMasterFile) {
    TempDir dir;
    SplitAndCheck(Example(), "crosslink", CheckCrosslink, dir);
}

TEST(Reader, CrosslinkReadsTheRealFileAsTheMasterFile) {
    TempDir dir;
    const auto master = RealFile(dir);
    if (!master)
        GTEST_SKIP() << "no real data beside the repository";
    SplitAndCheck(*master, "crosslink", CheckCrosslink, dir);
}

// The master file that quillmar-vcf writes from a real VCF, split, reads in both programs as it reads itself.
TEST(Readers, RqtlReadsTheRealVcfsFilesAsItsMasterFile) {
    TempDir dir, out;
    const auto master = VcfMaster(dir);
    if (!master)
        GTEST_SKIP() << "no real data beside the repository";
    Split(master->file, "rqtl", out);
    CheckRqtl(*master, master->populations.at(0), out, dir);
}

TEST(Readers, CrosslinkReadsTheRealVcfsFilesAsItsMasterFile) {
    TempDir dir;
    const auto master = VcfMaster(dir);
    if (!master)
        GTEST_SKIP() << "no real data beside the repository";
    SplitAndCheck(*master, "crosslink", CheckCrosslink, dir);
}

// The same master without its phase tokens, split with --phase-tokens: R/qtl reads every file as it reads the
// master with them (which R/qtl alone, without the option, reads none of).
TEST(Readers, RqtlReadsAMasterWithoutPhaseTokensSplitWithThem) {
    TempDir dir, out;
    const auto master = VcfMaster(dir);
    if (!master)
        GTEST_SKIP() << "no real data beside the repository";
    std::string stripped;
    std::istringstream in(ReadBytes(master->file));
    for (std::string line; std::getline(in, line);) {
        for (const char* token : {" {0-}", " {-0}", " {00}"})
            if (const std::size_t at = line.find(token); at != std::string::npos)
                line.erase(at, 5);
        stripped += line + "\n";
    }
    ASSERT_EQ(stripped.find('{'), std::string::npos);
    WriteBytes(dir / "stripped.loc", stripped);
    const std::string masterName = (dir / "stripped.loc").string(), outName = out.path().string();
    const char* argv[] = {"quillmar-split", "-q",           "--phase-tokens", "--format",
                          "rqtl",           "--output-dir", outName.c_str(),  masterName.c_str()};
    std::ostringstream o, e;
    ASSERT_EQ(RunSplitCommand(8, argv, o, e), 0) << e.str();
    CheckRqtl(*master, master->populations.at(0), out, dir);
}

// A cross that R/qtl writes itself (its simulated four-way cross fake.4way, by write.cross(..., "mapqtl"):
// header lines in the order name, popt, nloc, nind, TABs between cells) is split as it comes, and R/qtl reads
// every file of it as it reads its own export: the same codes in the integrated file, the same allele from
// each parent in the per-parent files. The default format splits it too.
TEST(Readers, RqtlsOwnExportSplitsAsItComes) {
    TempDir dir, out, plain;
    const std::filesystem::path stem = dir / "cross";
    const ToolResult written =
        RunTool(CommandLine(kRscript, {"-e",
                                       "suppressPackageStartupMessages(library(qtl)); data(fake.4way); "
                                       "write.cross(fake.4way, \"mapqtl\", filestem = commandArgs(TRUE)[1])",
                                       stem}),
                dir);
    ASSERT_EQ(written.status, 0) << written.err;
    const Master master{"R/qtl's own export of fake.4way", dir / "cross.loc", {{"cross", dir / "cross.loc", {}}}};
    ASSERT_EQ(ReadBytes(master.file).rfind("name = cross\npopt = CP\nnloc = 157\nnind = 250\n", 0), 0u);
    Split(master.file, "rqtl", out);
    CheckRqtl(master, master.populations.at(0), out, dir);
    Split(master.file, "joinmap", plain);
    EXPECT_EQ(ReadBytes(plain / "crossA.loc").rfind("NAME = CROSS\r\nnloc=157\r\nNIND = 250\r\nPOPT = CP\r\n", 0), 0u);
}

// The checks can fail: the default format's files load in neither program, as the master file does not.
TEST(Reader, TheDefaultFormatLoadsInNeither) {
    TempDir dir, out;
    const std::filesystem::path master = kSource / "examples" / "phased.loc";
    Split(master, "joinmap", out);
    for (const auto& file : {master, out / "orchard3F.loc"}) {
        EXPECT_NE(RunTool(CommandLine(kRscript, {kRqtlScript, file}), dir).status, 0) << file;
        EXPECT_NE(RunTool(CommandLine(kCrosslink / "crosslink_dump", {file}), dir).status, 0) << file;
    }
}

// ---- The checks of individuals and identical loci, against R/qtl and OneMap ------------------------------

const std::filesystem::path kScreenScript = kSource / "tests" / "readers" / "rqtl_screen.R";
const std::filesystem::path kOneMap =
    std::filesystem::path(QUILLMAR_SOURCE_DIR) / ".." / "shared" / "readers" / "onemap";
const std::filesystem::path kOneMapScript = kSource / "tests" / "readers" / "onemap_bins.R";

// The report's checks of a master file of one population, as a check in the rqtl format makes them (the files a
// locus is in are those R/qtl reads).
std::shared_ptr<const ScreenResult> Screened(const std::filesystem::path& master, bool compatible) {
    test::MemoryHost host;
    host.report = host.checkOnly = true;
    host.allowInspection = host.keepDetails = false;
    host.format = OutputFormat::Rqtl;
    host.screening.enabled = true;
    host.screening.compatibleBins = compatible;
    RunSplit(master, host);
    EXPECT_EQ(host.reports.size(), 1u);
    return host.reports.empty() ? nullptr : host.reports.front().screen;
}

// The names of a master's loci, in order.
Lines LocusNames(const std::filesystem::path& master) {
    Lines names;
    for (const Lines& f : LocusFields(master))
        names.push_back(f.at(0));
    return names;
}

// A file's bins as groups of names: identical loci as sets, compatible ones by the locus that began them.
using Groups = std::map<std::string, std::set<std::string>>;
Groups GroupsOf(const FileBins& bins, const Lines& names, bool byRepresentative) {
    std::map<std::uint32_t, std::set<std::string>> byLocus;
    for (const auto& [locus, representative] : bins.members)
        byLocus[representative].insert(names.at(locus));
    Groups groups;
    for (auto& [representative, members] : byLocus) {
        if (byRepresentative)
            members.erase(names.at(representative));
        groups[byRepresentative ? names.at(representative) : *members.begin()] = members;
    }
    return groups;
}

// What rqtl_screen.R printed of one file.
struct RqtlFindings {
    Groups exact, compatible;
    std::vector<std::tuple<std::size_t, std::size_t, std::uint32_t, double, std::string>> pairs;
};
std::map<std::string, RqtlFindings> ReadFindings(const std::string& out) {
    std::map<std::string, RqtlFindings> read;
    RqtlFindings* current = nullptr;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        Lines rest;
        for (std::string x; fields >> x;)
            rest.push_back(x);
        if (kind == "file") {
            current = &read[rest.at(0)];
        } else if (kind == "exact") {
            current->exact[*std::min_element(rest.begin(), rest.end())] = {rest.begin(), rest.end()};
        } else if (kind == "compatible") {
            current->compatible[rest.at(0)] = {rest.begin() + 1, rest.end()};
        } else if (kind == "pair") {
            current->pairs.emplace_back(std::stoul(rest.at(0)) - 1, std::stoul(rest.at(1)) - 1,
                                        static_cast<std::uint32_t>(std::stoul(rest.at(2))), std::stod(rest.at(3)),
                                        rest.at(3));
        }
    }
    return read;
}

// Identical loci keyed by their smallest name, as ReadFindings keys R/qtl's.
Groups ExactGroups(const FileBins& bins, const Lines& names) {
    Groups groups;
    for (const auto& [first, members] : GroupsOf(bins, names, false))
        groups[*members.begin()] = members;
    return groups;
}

// Every individual pair of the master compared as the checks compare them.
std::shared_ptr<const ScreenResult> PairsOf(const std::filesystem::path& master) {
    PopulationScreen screen;
    ScreeningOptions options;
    options.enabled = true;
    screen.KeepPairs(true);
    screen.Reset(options, {});
    for (const Lines& f : LocusFields(master)) {
        std::string part;
        for (std::size_t i = 2; i < f.size(); ++i)
            part += (i > 2 ? " " : "") + f[i];
        UpperCaseInPlace(part.data(), part.data() + part.size());
        const SegTypeRow& row = RowOfType(f.at(1));
        screen.Locus(part, row.type, GenotypeStore::kIntegrated, f.at(0));
    }
    return screen.Finish([](std::size_t i) { return std::to_string(i + 1); });
}

// The masters R/qtl reads through our rqtl format: the simulated file, the real strawberry cross and R/qtl's own
// simulated four-way cross, each given the header R/qtl's reader needs.
std::vector<std::filesystem::path> ScreenMasters(const TempDir& dir) {
    std::vector<std::filesystem::path> masters;
    const std::filesystem::path realData(QUILLMAR_REALDATA_DIR);
    if (std::filesystem::exists(kRealFile)) {
        WriteBytes(dir / "test01.loc", ReadBytes(kFixtures / "test01-header.loc") + ReadBytes(kRealFile));
        masters.push_back(dir / "test01.loc");
    }
    const std::filesystem::path strawberry = realData / "crosslink_rgxha_strawberry_RGxHA.loc";
    if (std::filesystem::exists(strawberry)) {
        WriteBytes(dir / "rgxha.loc", "name = pop-rgxha\nnind = 162\npopt = CP\n" + ReadBytes(strawberry));
        masters.push_back(dir / "rgxha.loc");
    }
    const ToolResult written =
        RunTool(CommandLine(kRscript, {"-e",
                                       "suppressPackageStartupMessages(library(qtl)); data(fake.4way); "
                                       "write.cross(fake.4way, \"mapqtl\", filestem = commandArgs(TRUE)[1])",
                                       dir / "cross"}),
                dir);
    EXPECT_EQ(written.status, 0) << written.err;
    masters.push_back(dir / "cross.loc");
    return masters;
}

// The bins of each file are the groups of R/qtl's findDupMarkers, exact and not, as it reads the file of our rqtl
// format; the agreement of every two individuals is comparegeno's, to the last digit R prints and beyond.
class ScreenAgainstRqtl : public testing::TestWithParam<std::size_t> {};

TEST_P(ScreenAgainstRqtl, BinsAndAgreementAreRqtls) {
    TempDir dir, out;
    const std::vector<std::filesystem::path> masters = ScreenMasters(dir);
    if (GetParam() >= masters.size())
        GTEST_SKIP() << "no real data beside the repository";
    const std::filesystem::path master = masters[GetParam()];
    Split(master, "rqtl", out);
    std::vector<std::filesystem::path> args{kScreenScript, "--pairs"};
    Lines bases;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
        bases.push_back(entry.path().filename().string());
    std::sort(bases.begin(), bases.end()); // A, F, M
    ASSERT_EQ(bases.size(), 3u);
    for (const std::string& base : bases)
        args.push_back(out / base);
    const ToolResult r = RunTool(CommandLine(kRscript, args), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto findings = ReadFindings(r.out);
    const Lines names = LocusNames(master);
    const auto exact = Screened(master, false);
    const auto compatible = Screened(master, true);
    ASSERT_TRUE(exact && compatible);
    for (std::size_t f = 0; f < kFileCount; ++f) {
        const RqtlFindings& rqtl = findings.at(bases[f]);
        EXPECT_EQ(ExactGroups(exact->bins[f], names), rqtl.exact) << master << " " << bases[f];
        EXPECT_EQ(GroupsOf(compatible->bins[f], names, true), rqtl.compatible) << master << " " << bases[f];
    }
    const auto pairs = PairsOf(master);
    const RqtlFindings& integrated = findings.at(bases[0]);
    ASSERT_EQ(integrated.pairs.size(), pairs->pairsCompared.size());
    std::size_t at = 0;
    for (const auto& [a, b, matches, share, printed] : integrated.pairs) {
        EXPECT_EQ(pairs->pairsAgreeing[at], matches) << a << " " << b;
        const double ours = static_cast<double>(pairs->pairsAgreeing[at]) / pairs->pairsCompared[at];
        EXPECT_NEAR(ours, share, 1e-14) << a << " " << b << " " << printed;
        EXPECT_EQ(SignificantText(ours, 7), SignificantText(share, 7)) << a << " " << b;
        ++at;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ScreenAgainstRqtl, testing::Values(0, 1, 2));

// OneMap's find_bins merges neighbouring markers of the same genotypes: on the real cross (its phases say
// nothing) they are our bins of the integrated file where their loci stand side by side.
TEST(Readers, OneMapBinsNeighboursAsOurBins) {
    const std::filesystem::path strawberry =
        std::filesystem::path(QUILLMAR_REALDATA_DIR) / "crosslink_rgxha_strawberry_RGxHA.loc";
    if (!std::filesystem::exists(strawberry) || !std::filesystem::exists(kOneMap / "find_bins.R"))
        GTEST_SKIP() << "no real data or OneMap beside the repository";
    TempDir dir;
    WriteBytes(dir / "rgxha.loc", "name = pop-rgxha\nnind = 162\npopt = CP\n" + ReadBytes(strawberry));
    // The cross in OneMap's raw format: <lmxll> as its D1.10, <nnxnp> as D2.15, <hkxhk> as B3.7.
    const std::map<std::string, std::pair<std::string, std::map<std::string, std::string>>> kinds = {
        {"<lmxll>", {"D1.10", {{"ll", "a"}, {"lm", "ab"}}}},
        {"<nnxnp>", {"D2.15", {{"nn", "a"}, {"np", "ab"}}}},
        {"<hkxhk>", {"B3.7", {{"hh", "a"}, {"hk", "ab"}, {"kh", "ab"}, {"kk", "b"}}}},
    };
    const std::vector<Lines> loci = LocusFields(dir / "rgxha.loc");
    std::string raw = "data type outcross\n162 " + std::to_string(loci.size()) + " 0 0 0\n";
    for (int i = 1; i <= 162; ++i) {
        raw += 'i';
        raw += std::to_string(i);
        raw += i < 162 ? ' ' : '\n';
    }
    for (const Lines& f : loci) {
        const auto& [type, codes] = kinds.at(f.at(1));
        raw += '*';
        raw += f[0] + " " + type;
        for (std::size_t i = 3; i < f.size(); ++i)
            raw += " " + (codes.count(f[i]) ? codes.at(f[i]) : std::string("-"));
        raw += "\n";
    }
    WriteBytes(dir / "rgxha.raw", raw);
    const ToolResult r = RunTool(CommandLine(kRscript, {kOneMapScript, kOneMap, dir / "rgxha.raw"}), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Lines> oneMap;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string bin;
        fields >> bin;
        Lines names;
        for (std::string x; fields >> x;)
            names.push_back(x);
        oneMap.push_back(names);
    }
    const auto screen = Screened(dir / "rgxha.loc", false);
    ASSERT_TRUE(screen);
    std::map<std::uint32_t, std::uint32_t> binOf(screen->bins[kIntegratedFile].members.begin(),
                                                 screen->bins[kIntegratedFile].members.end());
    const Lines names = LocusNames(dir / "rgxha.loc");
    std::vector<Lines> ours;
    for (std::uint32_t l = 0; l + 1 < names.size(); ++l) {
        const bool together = binOf.count(l) && binOf.count(l + 1) && binOf[l] == binOf[l + 1];
        if (!together)
            continue;
        if (ours.empty() || ours.back().back() != names[l])
            ours.push_back({names[l]});
        ours.back().push_back(names[l + 1]);
    }
    // OneMap gives the codes of a female's <lmxll> locus and of a male's <nnxnp> locus the same numbers, and so
    // bins the two where their codes line up: loci of two parents, which say nothing of each other. Its bins are
    // compared where they hold loci of one type.
    std::map<std::string, std::string> typeOf;
    for (const Lines& f : loci)
        typeOf[f.at(0)] = f.at(1);
    std::vector<Lines> sameType;
    std::size_t merged = 0, acrossTypes = 0;
    for (const Lines& bin : oneMap) {
        merged += bin.size() - 1;
        Lines run;
        for (const std::string& name : bin) {
            if (!run.empty() && typeOf.at(name) != typeOf.at(run.back())) {
                ++acrossTypes;
                if (run.size() > 1)
                    sameType.push_back(run);
                run.clear();
            }
            run.push_back(name);
        }
        if (run.size() > 1)
            sameType.push_back(run);
    }
    EXPECT_EQ(ours, sameType);
    EXPECT_EQ(merged, 488u);    // the neighbours OneMap merges
    EXPECT_EQ(acrossTypes, 3u); // of them, across the parents' types
}

// Files that dropped individuals and binned loci load in R/qtl with their NIND, and R/qtl finds no duplicate
// marker left in them.
TEST(Readers, DroppedFilesLoadInRqtlWithNoDuplicateLeft) {
    TempDir dir, out;
    if (!std::filesystem::exists(kRealFile))
        GTEST_SKIP() << "no real data beside the repository";
    WriteBytes(dir / "test01.loc", ReadBytes(kFixtures / "test01-header.loc") + ReadBytes(kRealFile));
    const std::string outName = out.path().string(), masterName = (dir / "test01.loc").string();
    const char* argv[] = {"quillmar-split",
                          "-q",
                          "--format",
                          "rqtl",
                          "--drop-binned",
                          "--drop-individuals",
                          "individual 7,individual 200",
                          "--output-dir",
                          outName.c_str(),
                          masterName.c_str()};
    std::ostringstream o, e;
    ASSERT_EQ(RunSplitCommand(static_cast<int>(std::size(argv)), argv, o, e), 0) << e.str();
    const ToolResult r = RunTool(
        CommandLine(kRscript, {kScreenScript, out / "test01A.loc", out / "test01F.loc", out / "test01M.loc"}), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "file test01A.loc\nfile test01F.loc\nfile test01M.loc\n");
    EXPECT_NE(ReadBytes(out / "test01F.loc").find("\nnind = 198\n"), std::string::npos);
}

} // namespace
} // namespace quillmar
