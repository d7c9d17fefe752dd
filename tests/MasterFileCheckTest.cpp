// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the one look at a master file before its run: own output files in any script, files of bare loci,
// the populations and the files a run replaces, and a FIFO left to its run.
#include "core/run/MasterFileCheck.h"
#include "GzipBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;

RunOptions Into(const TempDir& dir) {
    RunOptions options;
    options.outputFolder = dir.path();
    return options;
}

// A file a run wrote is known by its name and the population its first NAME line names, whatever the script
// and the code page of that line, and whatever the case of the name; the parents' files add "_F" and "_M"
// to it. A name alone, or a NAME line past the header, is not enough.
TEST(MasterFileCheck, KnowsItsOwnOutputFilesInAnyScript) {
    std::string utf16("\xff\xfe", 2);
    for (const char c : CrLf({"NAME = POP-APPLE1", "nloc=1", "L1 <ABXAA> AB"}))
        utf16 += std::string{c, '\0'};
    const struct {
        std::string name, content, description;
    } cases[] = {
        {"apple1A.loc", CrLf({"NAME = POP-APPLE1", "nloc=1", "NIND = 1", "L1 <ABXAA> AB"}),
         "the integrated file of population apple1"},
        {"apple1F.loc", CrLf({"NAME = POP-APPLE1_F", "nloc=1", "L1 <ABXAA> AB"}),
         "the female file of population apple1"},
        {"\u00e4pfelA.loc", CrLf({"NAME = POP-\u00c4PFEL", "nloc=1", "L1 <ABXAA> AB"}),
         "the integrated file of population \u00e4pfel"},
        {"\u00e4pfelM.loc", CrLf({"NAME = POP-\xc4PFEL_M", "nloc=1", "L1 <AAXAB> AB"}), // Windows-1252
         "the male file of population \u00e4pfel"},
        {"\u0393\u0391\u039b\u0391f.LOC", CrLf({"; ours", "NAME = POP-\u0393\u0391\u039b\u0391_F", "nloc=0"}),
         "the female file of population \u0393\u0391\u039b\u0391"},
        {"apple2A.loc", utf16, ""}, // names another population
        {"orchardA.loc", CrLf({"name = pop-apple1", "L1 <abxaa> ab"}), ""},
        {"apple1.loc", CrLf({"NAME = POP-APPLE1", "L1 <ABXAA> AB"}), ""},
        {"apple1A.loc", CrLf(Lines(16, "; comment")) + CrLf({"NAME = POP-APPLE1", "L1 <ABXAA> AB"}), ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / c.name, c.content);
        const MasterFileCheck check = CheckMasterFile(dir / c.name, Into(dir), std::nullopt);
        EXPECT_EQ(check.ownOutput, c.description) << c.name;
        EXPECT_EQ(check.OwnOutputNotice(),
                  c.description.empty() ? "" : "looks like a file Quillmar wrote: " + c.description)
            << c.name;
    }
    // UTF-16, as the run reads it.
    TempDir dir;
    WriteBytes(dir / "apple1A.loc", utf16);
    EXPECT_EQ(CheckMasterFile(dir / "apple1A.loc", Into(dir), std::nullopt).ownOutput,
              "the integrated file of population apple1");
}

// A file whose loci come before any NAME line is one of bare loci; comments and blank lines before the NAME
// line are not loci. Read to its end, the look lists every population once, in order, and counts the files of
// their names in the folder; a population the user names for bare loci adds its own.
TEST(MasterFileCheck, TellsBareLociThePopulationsAndTheFilesReplaced) {
    const struct {
        std::string master;
        bool bareLoci;
        Lines populations;
    } cases[] = {
        {CrLf({"L1 <abxaa> ab", "name = pop-a", "L2 <abxaa> ab"}), true, {"a"}},
        {CrLf({"; name = pop-c", "", "  name = pop-a", "L1 <abxaa> ab", "name = pop-b", "name = pop-a"}),
         false,
         {"a", "b"}},
        {CrLf({"nind = 3", "popt = CP", "L1 <abxaa> ab aa ab"}), true, {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "m.loc", c.master);
        // Every file the populations a, b and c could give is there, so that the count reads to the end.
        for (const char* name : {"aA.loc", "aF.loc", "aM.loc", "bA.loc", "bF.loc", "bM.loc", "cA.loc", "xA.loc"})
            WriteBytes(dir / name, "older\r\n");
        const MasterFileCheck check = CheckMasterFile(dir / "m.loc", Into(dir), kCountLimit);
        EXPECT_TRUE(check.looked);
        EXPECT_EQ(check.refusal, "") << c.master;
        EXPECT_EQ(check.bareLoci, c.bareLoci) << c.master;
        EXPECT_EQ(check.populations, c.populations) << c.master;
        EXPECT_TRUE(check.wholeRead) << c.master;
        EXPECT_EQ(check.folder, dir.path());
        EXPECT_EQ(check.replaced, static_cast<int>(3 * c.populations.size())) << c.master;
        EXPECT_EQ(check.ReplacedWith("pop-x"), check.replaced + 1) << c.master;
        EXPECT_EQ(check.ReplacedWith("pop-a"), check.replaced + (c.populations.empty() ? 3 : 0)) << c.master;
    }
    // Once every file of an output's name in the folder is named, the rest is not read; without a limit,
    // nothing is counted.
    TempDir dir;
    WriteBytes(dir / "m.loc", CrLf({"name = pop-a", "L1 <abxaa> ab", "name = pop-b", "L2 <abxaa> ab"}));
    WriteBytes(dir / "aA.loc", "older\r\n");
    const MasterFileCheck early = CheckMasterFile(dir / "m.loc", Into(dir), kCountLimit);
    EXPECT_EQ(early.replaced, 1);
    EXPECT_FALSE(early.wholeRead);
    EXPECT_EQ(early.populations, Lines{"a"});
    const MasterFileCheck uncounted = CheckMasterFile(dir / "m.loc", Into(dir), std::nullopt);
    EXPECT_EQ(uncounted.replaced, -1);
    EXPECT_EQ(uncounted.ReplacedWith("pop-x"), -1);
    // Every name asked for: all are listed, counted or not.
    for (const std::optional<std::uint64_t> limit :
         {std::optional<std::uint64_t>(kCountLimit), std::optional<std::uint64_t>()}) {
        const MasterFileCheck every = CheckMasterFile(dir / "m.loc", Into(dir), limit, true);
        EXPECT_TRUE(every.wholeRead);
        EXPECT_EQ(every.populations, (Lines{"a", "b"}));
    }
}

// Renamed populations are named and counted by their new names, whether the options rename them (as the
// command line's do) or the front end asks for the count with renames after the look; every name is read when
// asked for, past the point where the count would stop. A gzip master is looked at in its text, a VCF refused.
TEST(MasterFileCheck, CountsRenamedPopulationsByTheirNewNames) {
    TempDir dir;
    const std::string master = CrLf({"name = pop-a", "L1 <abxaa> ab", "name = pop-b", "L2 <abxaa> ab"});
    WriteBytes(dir / "m.loc", master);
    for (const char* name : {"aA.loc", "aF.loc", "aM.loc", "xA.loc"})
        WriteBytes(dir / name, "older\r\n");
    RunOptions renamed = Into(dir);
    renamed.renames = {{"a", "pop-x"}};
    const MasterFileCheck check = CheckMasterFile(dir / "m.loc", renamed, kCountLimit);
    EXPECT_EQ(check.populations, (Lines{"x", "b"}));
    EXPECT_EQ(check.replaced, 1);
    std::filesystem::remove(dir / "xA.loc");
    const MasterFileCheck early = CheckMasterFile(dir / "m.loc", Into(dir), kCountLimit);
    EXPECT_EQ(early.populations, Lines{"a"});
    EXPECT_EQ(early.ReplacedWith("", {{"a", "pop-x"}}), -1) << "not every population was read";
    const MasterFileCheck every = CheckMasterFile(dir / "m.loc", Into(dir), kCountLimit, true);
    EXPECT_EQ(every.populations, (Lines{"a", "b"}));
    EXPECT_TRUE(every.wholeRead);
    EXPECT_EQ(every.replaced, 3);
    EXPECT_EQ(every.ReplacedWith("", {{"a", "pop-x"}}), 0);
    EXPECT_EQ(every.ReplacedWith("", {{"-b", "a"}, {"a", "pop-q"}}), 3);

    WriteBytes(dir / "m.loc.gz", test::GzipBytes(master));
    const MasterFileCheck gzip = CheckMasterFile(dir / "m.loc.gz", Into(dir), kCountLimit, true);
    EXPECT_EQ(gzip.refusal, "");
    EXPECT_EQ(gzip.populations, (Lines{"a", "b"}));
    EXPECT_EQ(gzip.replaced, 3);
    WriteBytes(dir / "v.loc", "##fileformat=VCFv4.2\n");
    EXPECT_EQ(CheckMasterFile(dir / "v.loc", Into(dir), kCountLimit).refusal,
              "a VCF file, not a locus file: quillmar-vcf (in the window, File > Import VCF...) writes a master file "
              "from it");
    // Standard input is left to its run.
    EXPECT_FALSE(CheckMasterFile("-", Into(dir), kCountLimit).looked);
}

#if !defined(_WIN32)
// A FIFO can be read once: the look leaves it to its run, which finds every byte of it, and says where the
// run writes (the current folder, the FIFO having none of its own).
TEST(MasterFileCheck, LeavesAFifoToItsRun) {
    TempDir dir;
    const std::filesystem::path fifo = dir / "pipe.loc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened without a writer, the FIFO would hold the look here.
    const MasterFileCheck check = CheckMasterFile(fifo, {}, kCountLimit);
    EXPECT_FALSE(check.looked);
    EXPECT_EQ(check.folder, std::filesystem::current_path());
    EXPECT_EQ(check.replaced, -1);

    const std::string master = CrLf({"name = pop-f", "L1 <abxaa> ab"});
    std::thread writer([&] { WriteBytes(fifo, master); });
    test::MemoryHost host;
    host.allowInspection = false;
    host.outputFolder = dir.path();
    RunSplit(fifo, host);
    writer.join();
    EXPECT_EQ(ReadBytes(dir / "fA.loc"), CrLf({"NAME = POP-F", "nloc=1", "L1 <ABXAA> AB"}));
}
#endif

} // namespace
} // namespace quillmar
