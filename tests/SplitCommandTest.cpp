// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of quillmar-split run in-process: options, log lines, warnings, failures and exit status.
#include "CommandSupport.h"
#include "GzipBytes.h"
#include "TestSupport.h"
#include "core/platform/Platform.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillmar {

namespace {

using test::CrLf;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;

using Result = test::CommandResult;
using test::Command;

// The folder comes from a macro set by the build, so the tests read the examples of the source
// tree whatever folder they are started in.
const std::filesystem::path kExamples = std::filesystem::path(QUILLMAR_SOURCE_DIR) / "examples";

TEST(SplitCommand, SplitsTheExampleIntoTheExpectedFiles) {
    TempDir dir;
    std::filesystem::copy_file(kExamples / "twopops.loc", dir / "twopops.loc");
    // No output folder is given, so the files land beside the master. That is why the example is
    // first copied into a temporary folder and not split in place.
    const Result r = Command({(dir / "twopops.loc").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The whole log is compared, so its order counts too: the populations one after the other, and
    // for each the A file, then M, then F.
    EXPECT_EQ(r.out, "apple1A.loc created\napple1M.loc created\napple1F.loc created\n"
                     "apple2A.loc created\napple2M.loc created\napple2F.loc created\n");
    // This loop visits just the files of the expected folder and would not notice an extra one
    // written by the run; the count after it does.
    for (const auto& e : std::filesystem::directory_iterator(kExamples / "expected"))
        EXPECT_EQ(ReadBytes(dir / e.path().filename()), ReadBytes(e.path())) << e.path();
    // The copied master and three files for each of two populations make 1 + 2 * 3 = 7.
    EXPECT_EQ(dir.Files().size(), 7u);
}

// The other formats, byte for byte: the phased example (every type in the classic and the newer codes, every
// phase token, the missing forms, names in mixed case) and, in Crosslink's form, the first example (codes with
// one allele unknown, no phase tokens).
TEST(SplitCommand, WritesTheExamplesInTheOtherFormats) {
    // The warnings start with the bare name of their master, because the temporary folder is not
    // known until the case runs. They stand in the order in which the masters are given on the
    // command line.
    const struct {
        std::string format;
        Lines masters;
        std::string warnings;
    } cases[] = {
        {"rqtl", {"phased.loc"}, ""},
        {"crosslink",
         {"phased.loc", "twopops.loc"},
         "phased.loc: warning: orchard3: 6 multi-allelic loci left out of the integrated file (first Md-d01)\n"
         "phased.loc: warning: orchard4: 2 multi-allelic loci left out of the integrated file (first Pr-F1)\n"
         "twopops.loc: warning: apple1: 4 multi-allelic loci left out of the integrated file (first A04)\n"
         "twopops.loc: warning: apple2: 2 multi-allelic loci left out of the integrated file (first B03)\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args{"--quiet", "--format", c.format};
        for (const std::string& m : c.masters) {
            std::filesystem::copy_file(kExamples / m, dir / m);
            args.push_back((dir / m).string());
        }
        const Result r = Command(args);
        EXPECT_EQ(r.status, 0) << c.format;
        std::string warnings;
        // Each line of the text, its line feed included, is joined to the folder as if it were a
        // file name, so "phased.loc: warning: ..." gets the full path in front. A line counts only
        // if it ends in a line feed, so the last one needs it too. With no warnings, as for rqtl,
        // the loop does not run and standard error must be empty.
        for (std::size_t at = 0, end; (end = c.warnings.find('\n', at)) != std::string::npos; at = end + 1)
            warnings += "quillmar-split: " + (dir / c.warnings.substr(at, end + 1 - at)).string();
        EXPECT_EQ(r.err, warnings) << c.format;
        // The masters are in the folder as well, so they belong to the list. It is sorted before
        // comparing because a directory iterator gives its entries in no fixed order.
        Lines expected = c.masters;
        for (const auto& e : std::filesystem::directory_iterator(kExamples / ("expected-" + c.format))) {
            EXPECT_EQ(ReadBytes(dir / e.path().filename()), ReadBytes(e.path())) << e.path();
            expected.push_back(e.path().filename().string());
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.Files(), expected) << c.format; // nothing else, no temporary file left behind
    }
}

// A check in a format tells whether the files would hold every locus: what the format leaves out counts as a
// problem.
TEST(SplitCommand, ACheckInAFormatCountsWhatItLeavesOut) {
    TempDir dir;
    std::filesystem::copy_file(kExamples / "twopops.loc", dir / "twopops.loc");
    std::filesystem::copy_file(kExamples / "phased.loc", dir / "phased.loc");
    const std::string twopops = (dir / "twopops.loc").string(), phased = (dir / "phased.loc").string();
    const Result rqtl = Command({"--check", "--format", "rqtl", twopops});
    EXPECT_EQ(rqtl.status, 1);
    EXPECT_EQ(rqtl.err, "quillmar-split: " + twopops +
                            ": warning: apple1: 7 loci without a phase token for their type left out (first A01)\n"
                            "quillmar-split: " +
                            twopops +
                            ": warning: apple2: 5 loci without a phase token for their type left out (first B01)\n");
    // The phased example passes the same check, and the next line checks twopops.loc with no
    // format and passes too. Together they show that the failure above comes from what rqtl cannot
    // hold, not from the master itself.
    EXPECT_EQ(Command({"--check", "--format", "rqtl", phased}).status, 0);
    EXPECT_EQ(Command({"--check", twopops}).status, 0);
    EXPECT_EQ(dir.Files(), (Lines{"phased.loc", "twopops.loc"}));
}

TEST(SplitCommand, FailuresAreReportedPerFileAndTheNextFileStillRuns) {
    TempDir dir, out;
    WriteBytes(dir / "bad.loc", "name = x\r\nnind = 3\r\nnind = 3\r\n");
    WriteBytes(dir / "good.loc", "name = pop-g\r\nl <abxaa> ab\r\n");
    const std::string bad = (dir / "bad.loc").string();
    const std::string missing = (dir / "missing.loc").string();
    const std::string good = (dir / "good.loc").string();
    // The good file comes last, after a file that fails while being read and one that does not
    // exist, so its output shows that neither stops the run. The status stays 1 although the last
    // file succeeds.
    const Result r = Command({"--split-only", "--output-dir", out.path().string(), bad, missing, good});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmar-split: " + bad +
                         ":3: A second NIND line in population x.\n"
                         "quillmar-split: " +
                         missing + ": File not found.\n");
    EXPECT_EQ(r.out, "gA.loc created\n");
    EXPECT_EQ(out.Files(), (Lines{"gA.loc"}));
    // The name pop-g gives the file name gA.loc, the text is written in upper case, and the nloc
    // line is added by the run, as the master has none.
    EXPECT_EQ(ReadBytes(out / "gA.loc"), "NAME = POP-G\r\nnloc=1\r\nL <ABXAA> AB\r\n");

    const Result quiet = Command({"--quiet", good});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    // Without --split-only the same master gives A, F and M files, and without --output-dir they
    // go beside it. Capitals sort before small letters here, so gA.loc comes before good.loc.
    EXPECT_EQ(dir.Files(), (Lines{"bad.loc", "gA.loc", "gF.loc", "gM.loc", "good.loc"}));
}

TEST(SplitCommand, EachFileStartsWithEmptyLists) {
    TempDir dir;
    // Alone, a file whose "NIND" comes after its loci fails; after another file it must fail the same way.
    WriteBytes(dir / "first.loc", "name = a\r\n");
    WriteBytes(dir / "second.loc", "name = b\r\nl <abxaa> ab\r\nnind = 1\r\n");
    const Result r = Command({(dir / "first.loc").string(), (dir / "second.loc").string()});
    EXPECT_EQ(r.status, 1);
    // Only this part of the error text is looked for, so anything the run may say about first.loc
    // does not matter.
    EXPECT_NE(r.err.find("second.loc:3: A NIND line after the loci of population b."), std::string::npos);
}

TEST(SplitCommand, UsageHelpAndVersion) {
    const struct {
        Lines args;
        int status;
        bool toOut;
    } cases[] = {
        {{}, 2, false},
        {{"--bogus", "x.loc"}, 2, false},
        {{"--output-dir", "/nonexistent/quillmar", "x.loc"}, 2, false},
        {{"--help"}, 0, true},
        {{"--version"}, 0, true},
    };
    for (const auto& c : cases) {
        const Result r = Command(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // One flag settles both streams: where toOut is set, the text must be on standard output
        // and standard error must be empty, and the other way round for the usage errors.
        EXPECT_EQ(r.out.empty(), !c.toOut) << r.out;
        EXPECT_EQ(r.err.empty(), c.toOut) << r.err;
    }
    EXPECT_NE(Command({"--help"}).out.find("--split-only"), std::string::npos);
    EXPECT_NE(Command({"--help"}).out.find("--format"), std::string::npos);
    // A missing file alone would give status 1, so the 2 shows that the unknown format decides the
    // outcome.
    EXPECT_EQ(Command({"--format", "mapmaker", "x.loc"}).status, 2);
    // The version is compared in full, so a new version number has to be changed here as well.
    EXPECT_EQ(Command({"--version"}).out, "quillmar-split 1.0.0\n");
}

// Arguments come as UTF-8 (on Windows from the wide command line): folder names outside ASCII, and outside
// Windows' ANSI code page, name their folders, for the master file and for --output-dir alike. A path that
// starts with "/" is a file, never a Windows-style option.
TEST(SplitCommand, PathsAreTakenAsTyped) {
    TempDir dir;
    const std::string master = CrLf({"name = pop-cd", "C <abxcd> ac bd"});
    for (const std::string folder : {"Apfel \u2013 2024", "\u5317\u4eac", "caf\u00e9"}) {
        const std::filesystem::path in = dir.path() / PathFromUtf8(folder);
        const std::filesystem::path out = in / PathFromUtf8("Ausgabe \u2013 " + folder);
        // The output folder lies inside the input folder, so this one call creates both.
        std::filesystem::create_directories(out);
        WriteBytes(in / "m.loc", master);
        // Utf8FromPath is used here and not string(), which on Windows converts to the ANSI code
        // page and cannot express each of these names.
        const Result beside = Command({Utf8FromPath(in / "m.loc")});
        EXPECT_EQ(beside.status, 0) << folder << ": " << beside.err;
        EXPECT_EQ(ReadBytes(in / "cdF.loc"), CrLf({"NAME = POP-CD_F", "nloc=1", "C <ABxAA>   Aa Ba"})) << folder;
        const Result elsewhere = Command({"--output-dir", Utf8FromPath(out), Utf8FromPath(in / "m.loc")});
        EXPECT_EQ(elsewhere.status, 0) << folder << ": " << elsewhere.err;
        // The F file was compared after the first run and the M file is compared here. From ac and
        // bd the F file gets Aa and Ba, the M file Aa and ab.
        EXPECT_EQ(ReadBytes(out / "cdM.loc"), CrLf({"NAME = POP-CD_M", "nloc=1", "C <AAxAB>   Aa ab"})) << folder;
    }
    // Text that is not UTF-8 (here Latin-1) still names a file, on Windows read in the ANSI code page.
    const Result latin1 = Command({"nonexistent-caf\xe9.loc"});
    EXPECT_EQ(latin1.status, 1);
    // The byte must come back unchanged in the message. In the literal the dot ends the hex
    // escape; a letter from a to f in its place would be read as part of it.
    EXPECT_EQ(latin1.err, "quillmar-split: nonexistent-caf\xe9.loc: File not found.\n");
    // A missing output folder is a usage error with status 2, while a missing master gives 1.
    EXPECT_EQ(Command({"--output-dir", "nonexistent-caf\xe9", "m.loc"}).status, 2);
    const Result slash = Command({"/nonexistent/quillmar/m.loc"});
    EXPECT_EQ(slash.status, 1);
    EXPECT_EQ(slash.err, "quillmar-split: /nonexistent/quillmar/m.loc: File not found.\n");
}

// What the window refuses before a run, the command refuses in the window's words: a ZIP or xz file, a VCF or a
// BCF (pointed to quillmar-vcf), or one that is no text, is named with what it is (exit 1), nothing of it is
// written even under --name, which would make a population of any bytes, and the next file still runs. The
// files start as their tools write them.
TEST(SplitCommand, RefusesCompressedAndBinaryMastersInTheWindowsWords) {
    const std::string unpack = ", not a locus file: unpack it and choose the locus file inside.";
    const std::string import =
        ", not a locus file: quillmar-vcf (in the window, File > Import VCF...) writes a master file from it.";
    const struct {
        const char* what;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"zip", std::string("PK\x03\x04\x0a\x00\x00\x00\x00\x00\x66\x16\x23\x5e\x08\x98\xcf\x21\x1d\x00", 20),
         "a ZIP archive" + unpack},
        {"empty zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'), "a ZIP archive" + unpack},
        {"xz", std::string("\xfd\x37\x7a\x58\x5a\x00\x00\x04\xe6\xd6\xb4\x46\x02\x00\x21\x01\x16\x00\x00\x00", 20),
         "an xz-compressed file" + unpack},
        {"a VCF", "##fileformat=VCFv4.2\n##contig=<ID=c1>\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\n",
         "a VCF file" + import},
        {"a bgzipped VCF", test::BgzipBytes("##fileformat=VCFv4.3\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\n"),
         "a VCF file" + import},
        {"a BCF", test::BgzipBytes(std::string("BCF\x02\x02\x00\x01\x00\x00##fileformat=VCFv4.2\n", 30)),
         "a BCF file" + import},
        {"program",
         std::string("\x7f"
                     "ELF\x02\x01\x01\x00\x00\x00\x00\x00",
                     12),
         "not a text file."},
        {"a NUL among text", std::string("name = pop-a\r\nnind\x00 = 1\r\n", 25), "not a text file."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "data.loc", c.bytes);
        WriteBytes(dir / "good.loc", CrLf({"name = pop-g", "L <abxaa> ab"}));
        const std::string data = (dir / "data.loc").string(), good = (dir / "good.loc").string();
        for (const Lines& options : {Lines{}, Lines{"--name", "pop-x"}, Lines{"--check"}}) {
            Lines args = options;
            args.insert(args.end(), {data, good});
            const Result r = Command(args);
            EXPECT_EQ(r.status, 1) << c.what;
            EXPECT_EQ(r.err, "quillmar-split: " + data + ": " + c.reason + "\n") << c.what;
        }
        EXPECT_EQ(dir.Files(), (Lines{"data.loc", "gA.loc", "gF.loc", "gM.loc", "good.loc"})) << c.what;
    }
}

// One of the tool's own output files named as a master file is split as asked, after a warning that names
// what it is, in any script; its integrated file would replace itself, which the run refuses as it always has.
// A master file merely named like one is split without a word.
TEST(SplitCommand, WarnsBeforeSplittingOneOfItsOwnOutputs) {
    TempDir dir;
    const struct {
        std::string name;
        std::string content;
        std::string warning; // after "warning: looks like a file Quillmar wrote: "
        int status;
    } cases[] = {
        {"\u00e4pfelA.loc", CrLf({"NAME = POP-\u00c4PFEL", "nloc=1", "L1 <ABXAA> AB"}),
         "the integrated file of population \u00e4pfel", 1},
        // The parent's file of a master saved on Windows, its name in the code page there.
        {"\u00e4pfelF.loc", CrLf({"NAME = POP-\xc4PFEL_F", "nloc=1", "L1 <ABXAA> AB"}),
         "the female file of population \u00e4pfel", 0},
        {"orchardA.loc", CrLf({"name = pop-pear", "L1 <abxaa> ab"}), "", 0},
    };
    for (const auto& c : cases) {
        WriteBytes(dir / c.name, c.content);
        const std::string master = Utf8FromPath(dir / c.name);
        const Result r = Command({"--quiet", master});
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        const std::string warning = c.warning.empty()
                                        ? ""
                                        : "quillmar-split: " + master +
                                              ": warning: looks like a file Quillmar wrote: " + c.warning +
                                              "; split as a master file all the same\n";
        EXPECT_EQ(r.err.substr(0, warning.size()), warning) << c.name;
        if (c.status == 1) {
            EXPECT_EQ(r.err.substr(warning.size()),
                      "quillmar-split: " + master + ": Cannot create file " + c.name + ": it is the master file.\n");
        }
    }
    EXPECT_EQ(dir.Files(), (Lines{"orchardA.loc", "pearA.loc", "pearF.loc", "pearM.loc", "\u00e4pfelA.loc",
                                  "\u00e4pfelF.loc", "\u00e4pfel_fA.loc", "\u00e4pfel_fF.loc", "\u00e4pfel_fM.loc"}));
}

TEST(SplitCommandReport, CheckWritesNothingAndFailsOnProblems) {
    TempDir dir;
    WriteBytes(dir / "bad.loc", test::kProblemsMaster);
    // The header agrees with the content, two genotypes for nind = 2 and one locus for nloc = 1,
    // so the check has nothing to count.
    WriteBytes(dir / "good.loc", CrLf({"name = pop-ok", "nind = 2", "popt = CP", "nloc = 1", "G1 <efxeg> ee fg"}));
    const Result bad = Command({"--check", (dir / "bad.loc").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("Population report: bad\n"), std::string::npos);
    // The runs of blanks are part of the expected text, so a change to the column widths of the
    // report breaks these comparisons.
    EXPECT_NE(bad.out.find("  loci with invalid genotype codes  1 (first B3 XX)\n"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("  problems                          5\n"), std::string::npos) << bad.out;
    EXPECT_EQ(bad.out.find("created"), std::string::npos);
    const Result good = Command({"--check", (dir / "good.loc").string()});
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_EQ(dir.Files(), (Lines{"bad.loc", "good.loc"}));

    // --report prints the same table after each population's log lines, and problems do not fail a split.
    const Result split = Command({"--report", "--new-codes", (dir / "good.loc").string()});
    EXPECT_EQ(split.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the output begins with the text. The rest of the table is left open.
    EXPECT_EQ(split.out.rfind("okA.loc created\nokM.loc created\nokF.loc created\nPopulation report: ok\n", 0), 0u)
        << split.out;
    EXPECT_EQ(ReadBytes(dir / "okM.loc"),
              CrLf({"NAME = POP-OK_M", "nloc=1", "NIND = 2", "POPT = CP", "G1 <nnxnp>   nn np"}));
}

TEST(SplitCommandNewCodes, NewCodesFromTheCommandLine) {
    TempDir dir;
    WriteBytes(dir / "m.loc", CrLf({"name = pop-cd", "C <abxcd> ac bd"}));
    ASSERT_EQ(Command({"--new-codes", (dir / "m.loc").string()}).status, 0);
    EXPECT_EQ(ReadBytes(dir / "cdF.loc"), CrLf({"NAME = POP-CD_F", "nloc=1", "C <lmxll>   ll lm"}));
    // A second command in the same folder may replace the files of the first, and the classic
    // codes are back because the option is no longer given.
    ASSERT_EQ(Command({(dir / "m.loc").string()}).status, 0);
    EXPECT_EQ(ReadBytes(dir / "cdF.loc"), CrLf({"NAME = POP-CD_F", "nloc=1", "C <ABxAA>   Aa Ba"}));
}

TEST(SplitCommand, WarningsGoToStandardErrorEvenQuietAndFailACheck) {
    TempDir dir;
    WriteBytes(dir / "none.loc", CrLf({"L1 <abxaa> ab"}));
    WriteBytes(dir / "unnamed.loc", CrLf({"name = pop-a", "l <abxaa> ab", "name = ", "l <abxaa> ab"}));
    WriteBytes(dir / "unknown.loc", CrLf({"name = pop-u", "l <zzxzz> ab"}));
    WriteBytes(dir / "mark.loc", CrLf({"name = pop-e", "l <abxaa> ab"}) + "\x1a" + CrLf({"l2 <abxaa> ab"}));
    const struct {
        std::string file, warning;
    } cases[] = {
        {"none.loc", "no population found in none.loc: 1 locus lines and no NAME line; give them a population name "
                     "with --name NAME"},
        {"unnamed.loc", "unnamed population skipped"},
        {"unknown.loc", "u: 1 loci of unknown type"},
        {"mark.loc", "text after the end-of-file mark (byte 26) at line 3 ignored"},
    };
    for (const auto& c : cases) {
        const std::string file = (dir / c.file).string();
        // The comparison covers all of standard error, so each file must give its one warning and
        // nothing else.
        const std::string expected = "quillmar-split: " + file + ": warning: " + c.warning + "\n";
        for (const std::string flag : {"--quiet", "--report"}) {
            const Result r = Command({flag, file});
            EXPECT_EQ(r.status, 0) << c.file << " " << flag;
            EXPECT_EQ(r.err, expected) << flag;
            EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find(c.warning), std::string::npos) << r.out;
        }
        // A check counts each warning as a problem. (An unknown type is one already, and is not written.)
        const Result check = Command({"--check", file});
        // The same files gave status 0 when they were split, so it is --check that turns the
        // warning into a failure.
        EXPECT_EQ(check.status, 1) << c.file;
    }
}

TEST(SplitCommand, OneCommandNeverReplacesWhatAnEarlierFileOfItWrote) {
    TempDir dir, out;
    WriteBytes(dir / "first.loc", CrLf({"name = pop-a", "l1 <abxaa> ab"}));
    // Both pop-a and set-a shorten to a, so the two masters would write the same aA.loc.
    WriteBytes(dir / "second.loc", CrLf({"name = set-a", "l2 <abxaa> aa"}));
    const std::string first = (dir / "first.loc").string(), second = (dir / "second.loc").string();
    const Result r = Command({"--quiet", "--output-dir", out.path().string(), first, second});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmar-split: " + second + ":1: Duplicate population name a.\n");
    // The content is still that of first.loc, with L1 and AB; the second master would have put L2
    // and AA there.
    EXPECT_EQ(ReadBytes(out / "aA.loc"), CrLf({"NAME = POP-A", "nloc=1", "L1 <ABXAA> AB"}));
    // Into different folders, the same names are fine.
    TempDir elsewhere;
    EXPECT_EQ(Command({"--quiet", first}).status, 0);
    EXPECT_EQ(Command({"--quiet", "--output-dir", elsewhere.path().string(), second}).status, 0);
}

TEST(SplitCommand, FailuresNameTheLineAndWhy) {
    TempDir dir;
    const struct {
        std::string master, tail;
    } cases[] = {
        {CrLf({"; c", "name = x", "nind = 3", "nind = 3"}), ":4: A second NIND line in population x."},
        {CrLf({"name = x", "l <abxaa> ab", "popt = CP"}), ":3: A POPT line after the loci of population x."},
        {CrLf({"name = pop-b", "l <abxaa> ab", "name = set-b"}), ":3: Duplicate population name b."},
    };
    for (const auto& c : cases) {
        WriteBytes(dir / "m.loc", c.master);
        const std::string file = (dir / "m.loc").string();
        const Result r = Command({"--quiet", file});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quillmar-split: " + file + c.tail + "\n");
    }
}

} // namespace
} // namespace quillmar
