// SPDX-License-Identifier: GPL-2.0-or-later
// Master files as pipelines hand them to the command line: gzip- and bgzip-compressed, damaged or cut short on
// the way, on standard input; populations renamed where two exports name theirs alike; phase tokens written for
// the readers that need them.
#include "CommandSupport.h"
#include "GzipBytes.h"
#include "StandardInputFrom.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace quillmar {
namespace {

using test::BgzipBytes;
using test::Command;
using test::CrLf;
using test::GzipBytes;
using test::ReadBytes;
using test::StandardInputFrom;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;

const std::filesystem::path kExamples = std::filesystem::path(QUILLMAR_SOURCE_DIR) / "examples";

// The example split from its gzip and bgzip forms (bgzip blocks of every size, down to a few bytes, so that
// lines and populations start inside blocks) gives its expected files byte for byte and the same log, in
// every format; so does a check.
TEST(Pipelines, CompressedMastersGiveTheFilesOfTheirText) {
    const std::string text = ReadBytes(kExamples / "twopops.loc");
    const struct {
        const char* what;
        std::string bytes;
    } forms[] = {
        {"gzip", GzipBytes(text)},
        {"bgzip", BgzipBytes(text)},
        {"bgzip in blocks of 5 bytes", BgzipBytes(text, 5)},
        {"two gzip members", GzipBytes(text.substr(0, 300)) + GzipBytes(text.substr(300))},
    };
    for (const std::string format : {"joinmap", "crosslink", "onemap", "lepmap3", "mappoly"}) {
        TempDir plain;
        WriteBytes(plain / "twopops.loc", text);
        const test::CommandResult expected = Command(
            {"--format", format, "--report", "--output-dir", plain.path().string(), (plain / "twopops.loc").string()});
        ASSERT_EQ(expected.status, 0) << expected.err;
        for (const auto& f : forms) {
            TempDir dir;
            WriteBytes(dir / "twopops.loc.gz", f.bytes);
            const std::string master = (dir / "twopops.loc.gz").string();
            const test::CommandResult r = Command({"--format", format, "--report", master});
            EXPECT_EQ(r.status, 0) << f.what << ": " << r.err;
            EXPECT_EQ(r.out, expected.out) << f.what;
            std::string err = expected.err;
            for (std::size_t at; (at = err.find((plain / "twopops.loc").string())) != std::string::npos;)
                err.replace(at, (plain / "twopops.loc").string().size(), master);
            EXPECT_EQ(r.err, err) << f.what;
            Lines files = plain.Files();
            std::replace(files.begin(), files.end(), std::string("twopops.loc"), std::string("twopops.loc.gz"));
            EXPECT_EQ(dir.Files(), files) << f.what;
            for (const std::string& file : plain.Files()) {
                if (file != "twopops.loc") {
                    EXPECT_EQ(ReadBytes(dir / file), ReadBytes(plain / file)) << f.what << " " << file;
                }
            }
            const test::CommandResult check = Command({"--check", "--format", format, master});
            const test::CommandResult plainCheck =
                Command({"--check", "--format", format, (plain / "twopops.loc").string()});
            EXPECT_EQ(check.status, plainCheck.status) << f.what << ": " << check.err;
            EXPECT_EQ(check.out, plainCheck.out) << f.what;
        }
    }
}

// A compressed master damaged or cut short on the way fails, naming the file and what is wrong, and nothing of
// it is put in place: not even its first population, which was read whole before the damage was met (a gzip
// stream tells damage only at its end, so the whole file is made sure of before a population's files go in
// place). The next FILE still runs.
TEST(Pipelines, ADamagedOrCutCompressedMasterWritesNothing) {
    std::string text = ReadBytes(kExamples / "twopops.loc");
    // A population large enough that the damage falls well after the first population's end.
    for (int i = 0; i < 20000; ++i) {
        text += 'Z';
        text += std::to_string(i);
        text += " <abxaa> ab aa ab aa ab aa\r\n";
    }
    const std::string gzip = GzipBytes(text);
    std::string flipped = gzip;
    flipped[flipped.size() - 7] ^= 0x10; // the check sum
    const std::string cut = "Cannot read the compressed file: its gzip stream ends early, the file is cut short.";
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"cut short", gzip.substr(0, gzip.size() - 40), cut},
        {"cut in its header", gzip.substr(0, 6), cut},
        {"a wrong check sum", flipped,
         "Cannot read the compressed file: its gzip stream is damaged: incorrect data check."},
        {"bgzip without its end-of-file block", BgzipBytes(text, 65280, false),
         "Cannot read the compressed file: its bgzip end-of-file block is missing, the file is cut short."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "m.loc.gz", c.bytes);
        WriteBytes(dir / "good.loc", CrLf({"name = pop-g", "L <abxaa> ab"}));
        const std::string master = (dir / "m.loc.gz").string();
        const test::CommandResult r = Command({"--quiet", master, (dir / "good.loc").string()});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, "quillmar-split: " + master + ": " + c.message + "\n") << c.what;
        EXPECT_EQ(dir.Files(), (Lines{"gA.loc", "gF.loc", "gM.loc", "good.loc", "m.loc.gz"})) << c.what;
    }
}

// "-" reads the master file from standard input, plain or compressed, and its files go to the current folder
// (or --output-dir); a file of bare loci is named with --name as any file is; a VCF on standard input is
// refused as a VCF file is.
TEST(Pipelines, StandardInputIsAMasterFile) {
    const std::string text = ReadBytes(kExamples / "twopops.loc");
    TempDir dir;
    std::filesystem::create_directory(dir / "out");
    const std::string expectedLog = "apple1A.loc created\napple1M.loc created\napple1F.loc created\n"
                                    "apple2A.loc created\napple2M.loc created\napple2F.loc created\n";
    const auto expectFiles = [](const std::filesystem::path& folder, const std::string& what,
                                const std::string& expected = "expected") {
        std::size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(kExamples / expected)) {
            EXPECT_EQ(ReadBytes(folder / e.path().filename()), ReadBytes(e.path())) << what << " " << e.path();
            ++files;
        }
        EXPECT_EQ(TempDir::FilesIn(folder).size(), files) << what;
    };
    // The formats that name the individuals, or write one file per population, read standard input alike; their
    // warnings name it "-".
    const struct {
        const char* what;
        std::string bytes;
        Lines options;
        std::string log, err;
        const char* expected;
    } inputs[] = {
        {"plain", text, {}, expectedLog, "", "expected"},
        {"gzip", GzipBytes(text), {}, expectedLog, "", "expected"},
        {"plain, onemap",
         text,
         {"--format", "onemap"},
         expectedLog,
         "quillmar-split: -: warning: apple1: 8 genotypes that give one parent's allele only written as - in the "
         "integrated file (first A04 ua)\n",
         "expected-onemap"},
        {"gzip, lepmap3",
         GzipBytes(text),
         {"--format", "lepmap3"},
         "apple1A.loc created\napple2A.loc created\n",
         "",
         "expected-lepmap3"},
        {"gzip, mappoly",
         GzipBytes(text),
         {"--format", "mappoly"},
         expectedLog,
         "quillmar-split: -: warning: apple1: 4 multi-allelic loci left out of the integrated file (first A04)\n"
         "quillmar-split: -: warning: apple2: 2 multi-allelic loci left out of the integrated file (first B03)\n",
         "expected-mappoly"},
    };
    for (const auto& in : inputs) {
        WriteBytes(dir / "in", in.bytes);
        {
            const StandardInputFrom input(dir / "in");
            Lines args = in.options;
            args.insert(args.end(), {"--output-dir", (dir / "out").string(), "-"});
            const test::CommandResult r = Command(args);
            EXPECT_EQ(r.status, 0) << in.what << ": " << r.err;
            EXPECT_EQ(r.out, in.log) << in.what;
            EXPECT_EQ(r.err, in.err) << in.what;
        }
        expectFiles(dir / "out", in.what, in.expected);
        for (const std::string& file : TempDir::FilesIn(dir / "out"))
            std::filesystem::remove(dir / "out" / file);
    }
    // Into the current folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directory(dir / "here");
    std::filesystem::current_path(dir / "here");
    WriteBytes(dir / "in", text);
    test::CommandResult here;
    {
        const StandardInputFrom input(dir / "in");
        here = Command({"-"});
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(here.status, 0) << here.err;
    expectFiles(dir / "here", "the current folder");

    const struct {
        const char* what;
        std::string bytes;
        Lines options;
        int status;
        std::string out, err;
    } cases[] = {
        {"bare loci, named",
         CrLf({"L1 <abxaa> ab aa"}),
         {"--name", "pop-s"},
         0,
         "standard input: no NAME line: split as population pop-s (NIND 2 from its first locus, POPT CP)\n"
         "sA.loc created\nsM.loc created\nsF.loc created\n",
         ""},
        {"bare loci, not named",
         CrLf({"L1 <abxaa> ab aa"}),
         {},
         0,
         "",
         "quillmar-split: -: warning: no population found in standard input: 1 locus lines and no NAME line; give "
         "them a population name with --name NAME\n"},
        {"a VCF",
         "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\n",
         {},
         1,
         "",
         "quillmar-split: -: a VCF file, not a locus file: quillmar-vcf (in the window, File > Import VCF...) "
         "writes a master file from it.\n"},
    };
    for (const auto& c : cases) {
        TempDir out;
        WriteBytes(dir / "in", c.bytes);
        Lines args = c.options;
        args.insert(args.end(), {"--output-dir", out.path().string(), "-"});
        const StandardInputFrom input(dir / "in");
        const test::CommandResult r = Command(args);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

// Two Stacks exports name their populations alike (three "#" lines, then "name = populations.<date>"): split in
// one command they fail as duplicates; renamed, each population's files and NAME lines take the new name, the
// log says so, the table's rows too, and a rename that names no population of a FILE is told but is no problem.
TEST(Pipelines, RenamedPopulationsTakeTheirNewNames) {
    const auto stacks = [](const std::string& locus) {
        return "# Stacks v2.64; JoinMap v4.1; May 02, 2024\n# populations -P out -M popmap\n#\n"
               "name = populations.20240502\npopt = CP\nnloc = 1\nnind = 2\n\n" +
               locus + "\n";
    };
    TempDir dir;
    WriteBytes(dir / "oak.loc", stacks("1_10 <lmxll> ll lm"));
    WriteBytes(dir / "ash.loc", stacks("2_20 <nnxnp> nn np"));
    const std::string oak = (dir / "oak.loc").string(), ash = (dir / "ash.loc").string();
    const test::CommandResult clash = Command({"--quiet", oak, ash});
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.err.find("quillmar-split: " + ash + ":4: Duplicate population name populations.20240502.\n"),
              std::string::npos)
        << clash.err;
    for (const std::string& file : dir.Files())
        if (file != "oak.loc" && file != "ash.loc")
            std::filesystem::remove(dir / file);

    const test::CommandResult r = Command({"--rename", "populations.20240502=pop-oak", "--rename", "other=elm",
                                           "--report-table", (dir / "oak.tsv").string(), oak});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "oak.loc: population populations.20240502 split as pop-oak\n"
                     "oakA.loc created\noakM.loc created\noakF.loc created\n");
    EXPECT_EQ(r.err, "quillmar-split: " + oak +
                         ": warning: 3 lines before the first population ignored (line 1)\n"
                         "quillmar-split: " +
                         oak + ": warning: no population other to split as elm\n");
    EXPECT_EQ(ReadBytes(dir / "oakA.loc"),
              CrLf({"NAME = POP-OAK", "nloc=1", "NIND = 2", "POPT = CP", "1_10 <LMXLL> LL LM"}));
    EXPECT_EQ(ReadBytes(dir / "oakF.loc"),
              CrLf({"NAME = POP-OAK_F", "nloc=1", "NIND = 2", "POPT = CP", "1_10 <LMXLL> LL LM"}));
    EXPECT_NE(ReadBytes(dir / "oak.tsv").find("\noak\t1_10\t<LMXLL>\t"), std::string::npos)
        << ReadBytes(dir / "oak.tsv");
    // As its files name it (the part after the first "-"), in R/qtl's format too; a check counts no problem.
    const test::CommandResult rqtl =
        Command({"--quiet", "--format", "rqtl", "--phase-tokens", "--rename", "pop-populations.20240502=ash", ash});
    EXPECT_EQ(rqtl.status, 0) << rqtl.err;
    EXPECT_EQ(ReadBytes(dir / "ashA.loc"), "name = ash\nnloc = 1\nnind = 2\npopt = CP\n2_20 <nnxnp> {-0} nn np\n");
    // Lep-MAP3's file names its family by the new name too.
    TempDir lepmap3;
    const test::CommandResult family =
        Command({"--quiet", "--format", "lepmap3", "--rename", "populations.20240502=pop-oak", "--output-dir",
                 lepmap3.path().string(), oak});
    EXPECT_EQ(family.status, 0) << family.err;
    EXPECT_EQ(lepmap3.Files(), Lines{"oakA.loc"});
    EXPECT_TRUE(ReadBytes(lepmap3 / "oakA.loc").starts_with("CHR\tPOS\toak\toak\toak\toak\n"))
        << ReadBytes(lepmap3 / "oakA.loc");
    EXPECT_EQ(Command({"--check", "--rename", "x=y", oak}).status, 0);
    EXPECT_EQ(dir.Files(), (Lines{"ash.loc", "ashA.loc", "ashF.loc", "ashM.loc", "oak.loc", "oak.tsv", "oakA.loc",
                                  "oakF.loc", "oakM.loc"}));
    // Renamed onto another population of the file: a duplicate, refused as one.
    WriteBytes(dir / "two.loc", CrLf({"name = pop-a", "L1 <abxaa> ab", "name = pop-b", "L2 <abxaa> ab"}));
    const test::CommandResult onto = Command({"--quiet", "--rename", "a=b", (dir / "two.loc").string()});
    EXPECT_EQ(onto.status, 1);
    EXPECT_EQ(onto.err, "quillmar-split: " + (dir / "two.loc").string() + ":3: Duplicate population name b.\n");
}

// A rename must name two populations that give file names, each population once: otherwise the command does
// not run (exit 2).
TEST(Pipelines, ARenameThatNamesNoTwoPopulationsIsAUsageError) {
    const struct {
        Lines renames;
        std::string message;
    } cases[] = {
        {{"apple1"}, "--rename: takes OLD=NEW, two population names: apple1"},
        {{"=oak"}, "--rename: takes OLD=NEW, two population names: =oak"},
        {{"apple1="}, "--rename: takes OLD=NEW, two population names: apple1="},
        {{"apple1=pop-"}, "--rename: takes OLD=NEW, two population names: apple1=pop-"},
        {{"apple1=oak", "pop-apple1=ash"}, "--rename: renames population pop-apple1 twice"},
    };
    for (const auto& c : cases) {
        Lines args;
        for (const std::string& rename : c.renames)
            args.insert(args.end(), {"--rename", rename});
        args.push_back((kExamples / "twopops.loc").string());
        const test::CommandResult r = Command(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
        EXPECT_EQ(r.out, "");
    }
}

// R/qtl's reader takes no locus without a phase token. Its refusal of a file it would read nothing of counts each
// reason and names the way out; --phase-tokens writes the token that claims no phase where a locus has none, in
// every file and format (a locus's own token is kept), and R/qtl then reads them.
TEST(Pipelines, PhaseTokensWhereALocusHasNone) {
    TempDir dir;
    const std::string master =
        CrLf({"name = pop-r", "nind = 2", "popt = CP", "L1 <lmxll> ll lm", "L2 <nnxnp> nn np", "L3 <hkxhk> hh hk",
              "L4 <zzxzz> x y", "L5 <abxcd> ac bd", "L6 <nnxnp> {-1} np nn", "L7 <abxaa>"});
    WriteBytes(dir / "m.loc", master);
    const std::string file = (dir / "m.loc").string();
    WriteBytes(dir / "f.loc", CrLf({"name = pop-f", "nind = 2", "popt = CP", "L1 <lmxll> ll lm",
                                    "L2 <lmxll> {1-} ll lm", "L3 <zzxzz> x y", "L4 <hkxhk> hh hk"}));
    const test::CommandResult refused = Command({"--quiet", "--format", "rqtl", (dir / "f.loc").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "quillmar-split: " + (dir / "f.loc").string() +
                               ":1: Cannot create file fM.loc: R/qtl reads none of its 1 locus: 1 without a phase "
                               "token; --phase-tokens writes the token that claims no phase where a locus has none.\n");
    WriteBytes(dir / "g.loc", CrLf({"name = pop-g", "nind = 2", "popt = CP", "L1 <lmxll> ll lm", "L2 <nnxnp> nn np",
                                    "L3 <zzxzz> x y", "L4 <hkxhk> hh hk", "Lnind <lmxll> {0-} ll lm"}));
    const test::CommandResult counted = Command({"--quiet", "--format", "rqtl", (dir / "g.loc").string()});
    EXPECT_EQ(counted.status, 1);
    EXPECT_EQ(counted.err, "quillmar-split: " + (dir / "g.loc").string() +
                               ":1: Cannot create file gA.loc: R/qtl reads none of its 5 loci: 3 without a phase "
                               "token, 1 of types it does not know, 1 with names it takes for header lines; "
                               "--phase-tokens writes the token that claims no phase where a locus has none.\n");
    EXPECT_EQ(dir.Files(), (Lines{"f.loc", "g.loc", "m.loc"}));

    const struct {
        Lines options;
        Lines a, f, m;
    } cases[] = {
        {{"--format", "rqtl"},
         {"name = pop-r", "nloc = 6", "nind = 2", "popt = CP", "L1 <lmxll> {0-} ll lm", "L2 <nnxnp> {-0} nn np",
          "L3 <hkxhk> {00} hh hk", "L5 <abxcd> {00} ac bd", "L6 <nnxnp> {-1} np nn", "L7 <abxaa> {0-}"},
         {"name = pop-r_F", "nloc = 4", "nind = 2", "popt = CP", "L1 <lmxll> {0-} ll lm", "L3 <hkxhk> {00} hh hk",
          "L5 <lmxll> {0-} ll lm", "L7 <lmxll> {0-}"},
         {"name = pop-r_M", "nloc = 4", "nind = 2", "popt = CP", "L2 <nnxnp> {-0} nn np", "L3 <hkxhk> {00} hh hk",
          "L5 <nnxnp> {-0} nn np", "L6 <nnxnp> {-1} np nn"}},
        {{},
         {"NAME = POP-R", "nloc=7", "NIND = 2", "POPT = CP", "L1 <LMXLL> {0-} LL LM", "L2 <NNXNP> {-0} NN NP",
          "L3 <HKXHK> {00} HH HK", "L4 <ZZXZZ> X Y", "L5 <ABXCD>   {00} AC BD", "L6 <NNXNP> {-1} NP NN", "L7 <ABXAA> "},
         {"NAME = POP-R_F", "nloc=3", "NIND = 2", "POPT = CP", "L1 <LMXLL> {0-} LL LM", "L3 <HKXHK> {00} HH HK",
          "L5 <ABxAA>   {0-} Aa Ba"},
         {"NAME = POP-R_M", "nloc=4", "NIND = 2", "POPT = CP", "L2 <NNXNP> {-0} NN NP", "L3 <HKXHK> {00} HH HK",
          "L5 <AAxAB>   {-0} Aa ab", "L6 <NNXNP> {-1} NP NN"}},
    };
    for (const auto& c : cases) {
        TempDir out;
        Lines args = c.options;
        args.insert(args.end(), {"--quiet", "--phase-tokens", "--output-dir", out.path().string(), file});
        const test::CommandResult r = Command(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const bool lf = !c.options.empty();
        const auto text = [lf](const Lines& lines) {
            std::string t;
            for (const std::string& l : lines)
                t += l + (lf ? "\n" : "\r\n");
            return t;
        };
        EXPECT_EQ(ReadBytes(out / "rA.loc"), text(c.a)) << r.err;
        EXPECT_EQ(ReadBytes(out / "rF.loc"), text(c.f));
        EXPECT_EQ(ReadBytes(out / "rM.loc"), text(c.m));
    }
    // Crosslink's files carry such a token anyway, and OneMap's, Lep-MAP3's and MAPpoly's have no place for one:
    // the option changes nothing there.
    for (const std::string format : {"crosslink", "onemap", "lepmap3", "mappoly"}) {
        TempDir with, without;
        const test::CommandResult plain = Command({"--format", format, "--output-dir", without.path().string(), file});
        ASSERT_EQ(plain.status, 0) << format << ": " << plain.err;
        const test::CommandResult tokens =
            Command({"--format", format, "--phase-tokens", "--output-dir", with.path().string(), file});
        ASSERT_EQ(tokens.status, 0) << format << ": " << tokens.err;
        EXPECT_EQ(tokens.out, plain.out) << format;
        EXPECT_EQ(tokens.err, plain.err) << format;
        EXPECT_EQ(with.Files(), without.Files()) << format;
        for (const std::string& name : without.Files())
            EXPECT_EQ(ReadBytes(with / name), ReadBytes(without / name)) << format << " " << name;
    }
}

} // namespace
} // namespace quillmar
