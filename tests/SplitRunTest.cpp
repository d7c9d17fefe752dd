// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of whole split runs: the files of the example master files byte for byte, and the run's rules.
#include "core/run/SplitRun.h"
#include "TestSupport.h"
#include "core/base/SplitError.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::RecordingHost;
using test::SplitMaster;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;

// One locus for each way a line is handled. L1 <abxaa> goes to the integrated and female files
// unchanged, while L2 <abxac> and L3 <abxcd> are recoded for each parent and so appear in all
// three files. Many tests below share this text, so a change here alters their expected bytes as
// well.
const std::string kEightLines = CrLf({"; example", "name = pop-CP1", "nind = 4", "popt = CP", "nloc = 3",
                                      "L1 <abxaa> aa ab ab aa", "L2 <abxac> aa ac bc ua", "L3 <abxcd> ac bd ad uu"});

// The "ua" of L2 shows that each parent is coded by itself: its first allele is unknown, so the
// integrated and female files get "--", but the known second allele still gives the male file
// "aA". With "uu" in L3 all three files get "--".
TEST(SplitRun, EightLineMasterGivesTheThreeFiles) {
    TempDir dir;
    RecordingHost host;
    ASSERT_EQ(SplitMaster(dir, kEightLines, host), "");
    EXPECT_EQ(ReadBytes(dir / "cp1A.loc"),
              CrLf({"NAME = POP-CP1", "nloc=3", "NIND = 4", "POPT = CP", "L1 <ABXAA> AA AB AB AA",
                    "L2 <ABXAC>   AA AC BC --", "L3 <ABXCD>   AC BD AD --"}));
    // Only recoded lines carry three blanks after the type; L1 passes through with the single
    // blank it was read with.
    EXPECT_EQ(ReadBytes(dir / "cp1F.loc"),
              CrLf({"NAME = POP-CP1_F", "nloc=3", "NIND = 4", "POPT = CP", "L1 <ABXAA> AA AB AB AA",
                    "L2 <ABxAA>   AA Aa Ba --", "L3 <ABxAA>   Aa Ba Aa --"}));
    // The count is 2, not the 3 of the master's own "nloc" line, because L1 <abxaa> has no line in
    // the male file.
    EXPECT_EQ(ReadBytes(dir / "cp1M.loc"), CrLf({"NAME = POP-CP1_M", "nloc=2", "NIND = 4", "POPT = CP",
                                                 "L2 <AAxAB>   AA Ab ab aA", "L3 <AAxAB>   Aa ab Ab --"}));
    // Files are logged in the order integrated, male, female, which differs from the sorted order
    // that Files() is compared in.
    EXPECT_EQ(host.Log.Lines(), (Lines{"cp1A.loc created", "cp1M.loc created", "cp1F.loc created"}));
    // The last population is written without a repaint request, then "files saved" is shown.
    EXPECT_EQ(host.events, (Lines{"info files saved"}));
    // The lists show the last population, count line included.
    EXPECT_EQ(host.M.Lines(), (Lines{"NAME = POP-CP1_M", "nloc=2", "NIND = 4", "POPT = CP", "L2 <AAxAB>   AA Ab ab aA",
                                     "L3 <AAxAB>   Aa ab Ab --"}));
    EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "cp1F.loc", "cp1M.loc", "master.loc"}));
}

// Three spellings of one master must give identical files, so the plain run serves as the
// reference and no bytes are repeated here.
TEST(SplitRun, CommentAndEmptyLinesAndLineEndsChangeNothing) {
    TempDir plain, noisy, lf;
    RecordingHost h1, h2, h3;
    std::string withNoise = kEightLines;
    // The text goes in where the L2 line starts, so its leading line end makes an empty line,
    // followed by a comment line and another empty line, all between two locus lines.
    withNoise.insert(withNoise.find("L2"), "\r\n;comment\r\n\r\n");
    // This variant also lacks the "nloc" line, yet its files must match: the count written comes
    // from the locus lines and not from the master.
    std::string lfOnly = "; example\nname = pop-CP1\nnind = 4\npopt = CP\nL1 <abxaa> aa ab ab aa\n"
                         "L2 <abxac> aa ac bc ua\nL3 <abxcd> ac bd ad uu"; // no end after the last line
    ASSERT_EQ(SplitMaster(plain, kEightLines, h1), "");
    ASSERT_EQ(SplitMaster(noisy, withNoise, h2), "");
    ASSERT_EQ(SplitMaster(lf, lfOnly, h3), "");
    for (const char* f : {"cp1A.loc", "cp1F.loc", "cp1M.loc"}) {
        EXPECT_EQ(ReadBytes(noisy / f), ReadBytes(plain / f)) << f;
        EXPECT_EQ(ReadBytes(lf / f), ReadBytes(plain / f)) << f;
    }
}

// A population is saved when the next NAME line or the end of the file is reached. Only those
// followed by another population get the repaint requests and their own "saved" message, and their
// count line reads "NLOC=" where the last one has "nloc=".
TEST(SplitRun, SeveralPopulationsPauseAfterEachAndCountInUpperCaseUntilTheLast) {
    TempDir dir;
    RecordingHost host;
    const std::string master =
        CrLf({"name = p-one", "nind = 1", "popt = CP", "a <abxaa> ab", "name = p-two", "nind = 1", "popt = CP",
              "b <aaxab> ab", "c <abxab> ab", "name = p-three", "nind = 1", "popt = CP"});
    ASSERT_EQ(SplitMaster(dir, master, host), "");
    EXPECT_EQ(host.events, (Lines{"repaint A", "repaint M", "repaint F", "repaint log", "info one saved", "repaint A",
                                  "repaint M", "repaint F", "repaint log", "info two saved", "info files saved"}));
    EXPECT_EQ(ReadBytes(dir / "oneA.loc"), CrLf({"NAME = P-ONE", "NLOC=1", "NIND = 1", "POPT = CP", "A <ABXAA> AB"}));
    // Type <aaxab> belongs to the male file alone and <abxab> is kept there unchanged too, hence
    // two loci.
    EXPECT_EQ(ReadBytes(dir / "twoM.loc"),
              CrLf({"NAME = P-TWO_M", "NLOC=2", "NIND = 1", "POPT = CP", "B <AAXAB> AB", "C <ABXAB> AB"}));
    // A population without loci still gets its files, with a count of 0.
    EXPECT_EQ(ReadBytes(dir / "threeF.loc"), CrLf({"NAME = P-THREE_F", "nloc=0", "NIND = 1", "POPT = CP"}));
    // Three populations with three files each give 9 log lines.
    EXPECT_EQ(host.Log.Count(), 9u);

    RecordingHost quiet;
    // Without inspection the "saved" messages disappear, the final "files saved" included, but the
    // repaint requests remain. The run writes into the same folder again, which is allowed because
    // names are checked for duplicates within one run only.
    quiet.allowInspection = false;
    ASSERT_EQ(SplitMaster(dir, master, quiet), "");
    EXPECT_EQ(quiet.events, (Lines{"repaint A", "repaint M", "repaint F", "repaint log", "repaint A", "repaint M",
                                   "repaint F", "repaint log"}));
}

// Split-only skips the recoding: "ua" and "uu" stay as "UA" and "UU" and the single blank after
// the type is kept, where a full run writes "--" and three blanks. Letters are still put in upper
// case.
TEST(SplitRun, SplitOnlyWritesTheIntegratedFileWithLinesAsRead) {
    TempDir dir;
    RecordingHost host;
    host.splitOnly = true;
    ASSERT_EQ(SplitMaster(dir, kEightLines, host), "");
    EXPECT_EQ(ReadBytes(dir / "cp1A.loc"),
              CrLf({"NAME = POP-CP1", "nloc=3", "NIND = 4", "POPT = CP", "L1 <ABXAA> AA AB AB AA",
                    "L2 <ABXAC> AA AC BC UA", "L3 <ABXCD> AC BD AD UU"}));
    EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "master.loc"}));
    // The female list receives the header lines but no loci, and no count line since it is not
    // saved.
    EXPECT_EQ(host.F.Lines(), (Lines{"NAME = POP-CP1_F", "NIND = 4", "POPT = CP"}));
    EXPECT_EQ(host.Log.Lines(), (Lines{"cp1A.loc created"}));
}

// Neither population has an "nloc" line, so both counts can only come from the loci read. The
// count goes right after NAME even when POPT is missing, and NIND is written before POPT whatever
// their order in the master.
TEST(SplitRun, CountsTheLocusLinesTheFileHolds) {
    TempDir dir;
    RecordingHost host;
    host.allowInspection = false;
    // No "POPT" line in the first population, "POPT" before "NIND" in the second.
    const std::string master = CrLf({"name = a", "nind = 2", "l1 <abxaa> ab", "l2 <abxaa> ab", "name = b", "popt = cp",
                                     "nind = 1", "l3 <aaxab> ab"});
    ASSERT_EQ(SplitMaster(dir, master, host), "");
    EXPECT_EQ(ReadBytes(dir / "aA.loc"), CrLf({"NAME = A", "NLOC=2", "NIND = 2", "L1 <ABXAA> AB", "L2 <ABXAA> AB"}));
    EXPECT_EQ(ReadBytes(dir / "bM.loc"), CrLf({"NAME = B_M", "nloc=1", "NIND = 1", "POPT = CP", "L3 <AAXAB> AB"}));
}

// Q2, Q3 and Q5 have no type the split knows, Q5 because it has no complete <...> at all. They
// count towards nloc=4 in the integrated file but are left out of the parents' files, where only
// Q4 remains.
TEST(SplitRun, UnknownTypesAreKeptInTheIntegratedFileAndCounted) {
    TempDir dir;
    RecordingHost host;
    host.allowInspection = false;
    const std::string master = CrLf({"name = k", "nind = 3", "popt = CP", "Q2 <hkxhh> hh hk kk", "Q3 <lmxlm> ll lm ll",
                                     "Q4 <abxaa> ab aa ab", "Q5 no type < here"});
    ASSERT_EQ(SplitMaster(dir, master, host), "");
    EXPECT_EQ(ReadBytes(dir / "kA.loc"), CrLf({"NAME = K", "nloc=4", "NIND = 3", "POPT = CP", "Q2 <HKXHH> HH HK KK",
                                               "Q3 <LMXLM> LL LM LL", "Q4 <ABXAA> AB AA AB", "Q5  TYPE < HERE"}));
    EXPECT_EQ(ReadBytes(dir / "kF.loc"),
              CrLf({"NAME = K_F", "nloc=1", "NIND = 3", "POPT = CP", "Q4 <ABXAA> AB AA AB"}));
    EXPECT_EQ(host.Log.Lines(),
              (Lines{"kA.loc created", "kM.loc created", "kF.loc created", "k: 3 loci of unknown type"}));

    RecordingHost splitOnly;
    splitOnly.splitOnly = true;
    ASSERT_EQ(SplitMaster(dir, master, splitOnly), "");
    // Split-only never sorts loci by parent, so the same master gives no line about unknown types.
    EXPECT_EQ(splitOnly.Log.Lines(), (Lines{"kA.loc created"}));
}

// The base name is what follows the hyphen, so "pop-" leaves it empty just as "name =" does. Such
// a population is skipped with its loci and the run goes on; here one comes first and one last, to
// cover both places where a population is finished.
TEST(SplitRun, UnnamedPopulationsAndFilesWithoutPopulationsAreLogged) {
    TempDir dir;
    RecordingHost host;
    host.allowInspection = false;
    ASSERT_EQ(
        SplitMaster(dir, CrLf({"name = pop-", "nind = 1", "popt = CP", "a <abxaa> ab", "name = b", "name ="}), host),
        "");
    EXPECT_EQ(host.Log.Lines(), (Lines{"unnamed population skipped", "bA.loc created", "bM.loc created",
                                       "bF.loc created", "unnamed population skipped"}));
    EXPECT_EQ(dir.Files(), (Lines{"bA.loc", "bF.loc", "bM.loc", "master.loc"}));

    // Without any "NAME" line nothing is written and the locus lines go after what the lists held.
    RecordingHost none;
    // The lists are emptied by a NAME line and not at the start of a run, so without one this
    // entry survives.
    none.A.Append("earlier");
    ASSERT_EQ(SplitMaster(dir, CrLf({"a <abxaa> ab", "b <aaxab> ab"}), none, "plain.loc"), "");
    EXPECT_EQ(none.A.Lines(), (Lines{"earlier", "A <ABXAA> AB", "B <AAXAB> AB"}));
    EXPECT_EQ(none.Log.Lines(), (Lines{"no population found in plain.loc: 2 locus lines and no NAME line; give them a "
                                       "population name by a \"name = ...\" line before them"}));
    // Even the closing "files saved" is withheld when no population was found.
    EXPECT_TRUE(none.events.empty());
}

// One master that must stop the run. The message is compared whole, and filesAfter lists what
// populations completed before the failure have left in the folder.
struct FailureCase {
    const char* what;
    std::string master;
    std::string message;
    Lines filesAfter; // besides master.loc
};

TEST(SplitRun, FailuresStopTheRunWithTheirMessageAndKeepWhatWasWritten) {
    // Where a case has an earlier population "a", its three files must remain, since it was saved
    // when the next NAME line was read. In the first case "a" itself fails at its late NIND line,
    // before "name = b" could save it, so nothing is left.
    const FailureCase cases[] = {
        {"NIND after the loci",
         CrLf({"name = a", "l <abxaa> ab", "nind = 3", "name = b"}),
         "A NIND line after the loci of population a",
         {}},
        {"a second POPT",
         CrLf({"name = a", "nind = 1", "popt = cp", "name = b", "popt = cp", "nind = 1", "popt = cp"}),
         "A second POPT line in population b",
         {"aA.loc", "aF.loc", "aM.loc"}},
        {"slash in base name",
         CrLf({"name = a", "name = x/y", "l <abxaa> ab", "name = c"}),
         "Cannot create file x/yA.loc: holds '/'",
         {"aA.loc", "aF.loc", "aM.loc"}},
        {"control byte in base name",
         CrLf({"name = x\x01y"}),
         "Cannot create file x\\x01yA.loc: holds a control character",
         {}},
        {"colon in base name", CrLf({"name = c:"}), "Cannot create file c:A.loc: holds ':'", {}},
        {"backslash to a parent folder",
         CrLf({"name = ..\\..\\evil"}),
         "Cannot create file ..\\..\\evilA.loc: leads outside the output folder",
         {}},
        {"'<' in base name",
         CrLf({"name = a", "name = x<y", "l <abxaa> aa ab"}),
         "Cannot create file x<yA.loc: holds '<'",
         {"aA.loc", "aF.loc", "aM.loc"}},
        {"duplicate population name",
         CrLf({"name = pop-a", "l <abxaa> ab", "name = set-a", "l <abxaa> aa", "name = z"}),
         "Duplicate population name a",
         {"aA.loc", "aF.loc", "aM.loc"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        RecordingHost host;
        host.allowInspection = false;
        EXPECT_EQ(SplitMaster(dir, c.master, host), c.message) << c.what;
        Lines expected = c.filesAfter;
        expected.push_back("master.loc");
        // Files() is compared as a sorted list, so sorting here lets a case name its files in any
        // order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.Files(), expected) << c.what;
    }
}

// "pop-a" and "set-a" share the base name "a" and would write the same three files. The duplicate
// is found when the second population is to be saved, not at its NAME line, which is why its locus
// is already in the list checked below.
TEST(SplitRun, DuplicateNameLeavesTheFirstPopulationsFilesAsWritten) {
    TempDir dir;
    RecordingHost host;
    EXPECT_EQ(SplitMaster(dir, CrLf({"name = pop-a", "l1 <abxaa> ab", "name = set-a", "l2 <abxaa> aa"}), host),
              "Duplicate population name a");
    EXPECT_EQ(ReadBytes(dir / "aF.loc"), CrLf({"NAME = POP-A_F", "NLOC=1", "L1 <ABXAA> AB"}));
    // The lists keep what they held when the run stopped.
    EXPECT_EQ(host.A.Lines(), (Lines{"NAME = SET-A", "L2 <ABXAA> AA"}));
}

TEST(SplitRun, AFailedSaveLeavesNoPartialFileAndOlderFilesIntact) {
    TempDir dir;
    RecordingHost host;
    WriteBytes(dir / "cp1F.loc", "older female file");
    // A folder in the way of the male file: found before any file of the population is written.
    std::filesystem::create_directory(dir / "cp1M.loc");
    // A file inside keeps the folder from being empty, so a plain remove could not clear it out of
    // the way.
    WriteBytes(dir / "cp1M.loc" / "keep", "x");
    EXPECT_EQ(SplitMaster(dir, kEightLines, host), "Cannot create file cp1M.loc: a folder of that name exists");
    // The integrated file comes first in the writing order, so the absence of cp1A.loc shows that
    // all names are checked before the first write.
    EXPECT_EQ(dir.Files(), (Lines{"cp1F.loc", "cp1M.loc", "master.loc"}));
    EXPECT_EQ(ReadBytes(dir / "cp1F.loc"), "older female file");
    EXPECT_TRUE(host.Log.Lines().empty());
}

// Writing through the link would change a file outside the output folder. Both checks are needed:
// the link must be gone, and its target must be unchanged.
TEST(SplitRun, ReplacesASymbolicLinkAtAnOutputNameInsteadOfFollowingIt) {
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
    TempDir dir, elsewhere;
    RecordingHost host;
    WriteBytes(elsewhere / "victim", "do not touch");
    std::filesystem::create_symlink(elsewhere / "victim", dir / "cp1A.loc");
    ASSERT_EQ(SplitMaster(dir, kEightLines, host), "");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "cp1A.loc"));
    EXPECT_EQ(ReadBytes(elsewhere / "victim"), "do not touch");
}

TEST(SplitRun, NeverOverwritesTheMasterFile) {
    TempDir dir;
    RecordingHost host;
    const std::string master = CrLf({"name = pop-cp1", "l <abxaa> ab"});
    EXPECT_EQ(SplitMaster(dir, master, host, "cp1F.loc"), "Cannot create file cp1F.loc: it is the master file");
    EXPECT_EQ(ReadBytes(dir / "cp1F.loc"), master);
    EXPECT_EQ(dir.Files(), (Lines{"cp1F.loc"}));

    // Another output folder is the way around it.
    TempDir out;
    host.outputFolder = out.path();
    // The master is already in place, so the run is started directly instead of through
    // SplitMaster, which would write it again.
    RunSplit(dir / "cp1F.loc", host);
    EXPECT_EQ(out.Files(), (Lines{"cp1A.loc", "cp1F.loc", "cp1M.loc"}));
}

// The current folder belongs to the whole process, so it is put back before any check; the message
// is kept in a variable because a failing ASSERT would return with the folder still changed.
TEST(SplitRun, WritesBesideTheMasterFileWhateverTheCurrentFolder) {
    TempDir dir, cwd;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(cwd.path());
    RecordingHost host;
    const std::string message = SplitMaster(dir, kEightLines, host);
    std::filesystem::current_path(old);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(cwd.Files().empty());
    EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "cp1F.loc", "cp1M.loc", "master.loc"}));
    EXPECT_EQ(host.Log.Lines()[0], "cp1A.loc created");
}

// The second run replaces the files of the first without a duplicate error, and since a run does
// not clear the log, two runs of three files leave 6 lines.
TEST(SplitRun, RunningTwiceWritesTheSameFilesAndAccumulatesTheLog) {
    TempDir dir;
    RecordingHost host;
    ASSERT_EQ(SplitMaster(dir, kEightLines, host), "");
    const std::string first = ReadBytes(dir / "cp1M.loc");
    ASSERT_EQ(SplitMaster(dir, kEightLines, host), "");
    EXPECT_EQ(ReadBytes(dir / "cp1M.loc"), first);
    EXPECT_EQ(host.Log.Count(), 6u);
    EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "cp1F.loc", "cp1M.loc", "master.loc"}));
}

// Each of the 20000 genotypes takes three characters, so both locus lines are over 60000
// characters long and any fixed line limit below that would cut them.
TEST(SplitRun, KeepsVeryLongLinesIntact) {
    TempDir dir;
    RecordingHost host;
    std::string genotypes;
    for (int i = 0; i < 20000; ++i)
        genotypes += i % 2 ? " ac" : " bd";
    ASSERT_EQ(SplitMaster(dir, CrLf({"name = long", "x <abxcd>" + genotypes, "y <abxaa>" + genotypes}), host), "");
    const std::string a = ReadBytes(dir / "longA.loc");
    std::string upper = genotypes;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The line ends on both sides make this a match of the whole line, not just a part of it.
    EXPECT_NE(a.find("\r\nY <ABXAA>" + upper + "\r\n"), std::string::npos);
    // Each locus line has 9 characters up to ">" and 2 for its line end, hence 11 besides the
    // genotypes. The last 2 are the additional blanks after the type of the recoded <ABXCD> line:
    // 21 + 2 * 60011 + 2 = 120045 bytes.
    EXPECT_EQ(a.size(), std::string("NAME = LONG\r\nnloc=2\r\n").size() + 2 * (genotypes.size() + 11) + 2);
}

} // namespace
} // namespace quillmar
