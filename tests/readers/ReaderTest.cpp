// SPDX-License-Identifier: GPL-2.0-or-later
// Tests that R/qtl and Crosslink read the files of their formats as the master file means them.
//
// The rqtl and crosslink formats read by the programs they are for. Every file written must load in R/qtl
// (read.cross, format "mapqtl") or in Crosslink (its loader, and crosslink_group run on it), and the genotypes
// the program reads from it must be what it reads from the master file made readable for it by hand (the
// fixtures): the same codes for the integrated file; for a per-parent file, the same allele from that parent.
#include "ReaderSupport.h"
#include "SplitCommand.h"
#include "TestSupport.h"
#include "VcfCommand.h"
#include "core/base/Text.h"
#include "core/types/SegregationTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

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

} // namespace
} // namespace quillmar
