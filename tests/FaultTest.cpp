// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Faults from outside the master file's content: a read-only folder, a write that falls short, a master file
// that cannot be opened or read, symbolic links at output names. Each stops the run with its message and
// leaves every earlier file whole, older files of the same names included.
#include "ChildProcess.h"
#include "LineReader.h"
#include "SplitError.h"
#include "SplitRun.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace quillmar {
namespace {

using test::ChildLimits;
using test::CrLf;
using test::ReadBytes;
using test::RecordingHost;
using test::RunInChild;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string kOnePopulation =
    CrLf({"name = pop-CP1", "nind = 4", "popt = CP", "L1 <abxaa> aa ab ab aa", "L2 <abxac> aa ac bc ua"});
const std::string kOnePopulationA =
    CrLf({"NAME = POP-CP1", "nloc=2", "NIND = 4", "POPT = CP", "L1 <ABXAA> AA AB AB AA", "L2 <ABXAC>   AA AC BC --"});

// Splits `master` in a forked child under `limits`; the message the run ended with, "" for success.
std::string SplitInChild(const fs::path& master, const ChildLimits& limits, const fs::path& outputFolder = {}) {
    const test::ChildResult r = RunInChild(
        [&] {
            RecordingHost host;
            host.allowInspection = false;
            RunSplit(master, host, outputFolder);
            return std::string();
        },
        limits);
    return r.finished ? r.message : "child did not finish: " + r.message;
}

// Hands `owner` (nobody, when the tests run as root) a path, so the child meets its permission bits.
void GiveToChild(const fs::path& path) {
    if (test::RunningAsRoot()) {
        ASSERT_EQ(lchown(path.c_str(), test::kNobody, test::kNobody), 0) << path;
    }
}

TEST(Faults, ReadOnlyOutputFolderFailsOnTheFirstFileAndChangesNothing) {
    TempDir dir;
    WriteBytes(dir / "master.loc", kOnePopulation);
    WriteBytes(dir / "cp1A.loc", "older integrated file");
    GiveToChild(dir.path());
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(SplitInChild(dir / "master.loc", ChildLimits::AsNobody()), "Cannot create file cp1A.loc");
    EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "master.loc"}));
    EXPECT_EQ(ReadBytes(dir / "cp1A.loc"), "older integrated file");

    // A read-only output folder given for a readable master file fails the same way.
    TempDir out;
    GiveToChild(out.path());
    fs::permissions(out.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(SplitInChild(dir / "master.loc", ChildLimits::AsNobody(), out.path()), "Cannot create file cp1A.loc");
    EXPECT_TRUE(out.Files().empty());
}

struct ShortWriteCase {
    const char* what;
    std::string master;
    std::string limitFile; // the limit is this file's full size plus `delta`; a fixed limit when empty
    long long delta;
    Lines olderFiles;   // written beforehand with "older <name>" as content; must survive
    Lines writtenFiles; // complete files the run writes before the failing one
};

// A long population: its integrated file is about 120 KiB.
std::string LongPopulation(const std::string& name) {
    std::string genotypes;
    for (int i = 0; i < 200; ++i)
        genotypes += " ac bd";
    std::vector<std::string> lines{"name = pop-" + name, "nind = 200", "popt = CP"};
    for (int i = 0; i < 100; ++i)
        lines.push_back(std::string("L").append(std::to_string(i)).append(" <abxcd>").append(genotypes));
    return CrLf(lines);
}

TEST(Faults, AShortWriteLeavesNoPartialFileAndOlderFilesIntact) {
    const ShortWriteCase cases[] = {
        {"the first file of the only population", LongPopulation("big"), "", 64 * 1024, {"bigA.loc", "bigF.loc"}, {}},
        {"the second population, after a small one", kOnePopulation + LongPopulation("big"), "", 64 * 1024,
         {"bigA.loc", "bigM.loc"}, {"cp1A.loc", "cp1F.loc", "cp1M.loc"}},
        {"one byte short", LongPopulation("big"), "bigA.loc", -1, {"bigA.loc"}, {}},
        // The male file's header line is two bytes longer ("_M"): the integrated file fits exactly.
        {"the male file, after the integrated one", LongPopulation("big"), "bigA.loc", 0, {"bigM.loc", "bigF.loc"},
         {"bigA.loc"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "master.loc", c.master);
        for (const auto& f : c.olderFiles)
            WriteBytes(dir / f, "older " + f);
        // The reference run, without a limit, tells the full size of every file.
        TempDir reference;
        RecordingHost refHost;
        RunSplit(dir / "master.loc", refHost, reference.path());
        const long long base = c.limitFile.empty() ? 0 : static_cast<long long>(fs::file_size(reference / c.limitFile));
        const auto limit = static_cast<rlim_t>(base + c.delta);

        EXPECT_EQ(SplitInChild(dir / "master.loc", ChildLimits::FileSize(limit)), "Stream write error") << c.what;
        Lines expected = c.writtenFiles;
        expected.insert(expected.end(), c.olderFiles.begin(), c.olderFiles.end());
        expected.push_back("master.loc");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.Files(), expected) << c.what; // no temporary or partial file
        for (const auto& f : c.olderFiles)
            EXPECT_EQ(ReadBytes(dir / f), "older " + f) << c.what;
        for (const auto& f : c.writtenFiles)
            EXPECT_EQ(ReadBytes(dir / f), ReadBytes(reference / f)) << c.what << ": " << f;
    }
}

struct OpenCase {
    const char* what;
    fs::path master; // relative names are made inside the test folder
    std::string message;
    ChildLimits limits;
    bool inChild = false;
};

TEST(Faults, AMasterFileThatCannotBeOpenedOrReadWritesNothing) {
    TempDir dir, out;
    WriteBytes(dir / "master.loc", kOnePopulation);
    WriteBytes(dir / "unreadable.loc", kOnePopulation);
    GiveToChild(dir / "unreadable.loc");
    fs::permissions(dir / "unreadable.loc", fs::perms::none);
    fs::create_directory(dir / "folder.loc");
    const OpenCase cases[] = {
        {"missing", dir / "missing.loc", "File not found", ChildLimits::None()},
        {"a directory", dir / "folder.loc", "File access denied", ChildLimits::None()},
        {"no read permission", dir / "unreadable.loc", "File access denied", ChildLimits::AsNobody(), true},
        {"a file used as a folder", dir / "master.loc" / "x.loc", "Invalid filename", ChildLimits::None()},
        {"a name over the system's limit", dir / std::string(300, 'm'), "Invalid filename", ChildLimits::None()},
        {"no file descriptor left", dir / "master.loc", "Too many open files", ChildLimits::NoFreeFileDescriptors(), true},
        // Opens, but its first read fails with EIO: address 0 of the process is not mapped.
        {"a read error at the start", "/proc/self/mem", "I/O error 5", ChildLimits::None()},
    };
    for (const auto& c : cases) {
        std::string message;
        if (c.inChild) {
            message = SplitInChild(c.master, c.limits, out.path());
        } else {
            RecordingHost host;
            try {
                RunSplit(c.master, host, out.path());
            } catch (const SplitError& e) {
                message = e.what();
            }
            EXPECT_TRUE(host.Log.Lines().empty()) << c.what;
        }
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_TRUE(out.Files().empty()) << c.what;
    }
    EXPECT_EQ(dir.Files(), (Lines{"folder.loc", "master.loc", "unreadable.loc"}));
}

// Hands out `data` in small pieces, then fails as a disk read would.
class FailingSource : public ByteSource {
public:
    explicit FailingSource(std::string data) : m_data(std::move(data)) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        if (m_pos == m_data.size())
            throw SplitError(IoErrorMessage(EIO));
        const std::size_t n = std::min({size, std::size_t{7}, m_data.size() - m_pos});
        std::memcpy(buffer, m_data.data() + m_pos, n);
        m_pos += n;
        return n;
    }

private:
    std::string m_data;
    std::size_t m_pos = 0;
};

TEST(Faults, AReadErrorInTheMiddleStopsTheRunAndKeepsEarlierPopulations) {
    TempDir dir;
    WriteBytes(dir / "twoA.loc", "older integrated file");
    // The error comes in the middle of the second population's second locus line.
    FailingSource source(kOnePopulation + CrLf({"name = pop-two", "nind = 1", "popt = CP", "a <abxaa> ab"}) + "b <aax");
    RecordingHost host;
    std::string message;
    try {
        RunSplit(source, "master.loc", host, dir.path());
    } catch (const SplitError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "I/O error 5");
    EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "cp1F.loc", "cp1M.loc", "twoA.loc"}));
    EXPECT_EQ(ReadBytes(dir / "cp1A.loc"), CrLf({"NAME = POP-CP1", "NLOC=2", "NIND = 4", "POPT = CP", "L1 <ABXAA> AA AB AB AA",
                                                 "L2 <ABXAC>   AA AC BC --"}));
    EXPECT_EQ(ReadBytes(dir / "twoA.loc"), "older integrated file");
    EXPECT_EQ(host.Log.Lines(), (Lines{"cp1A.loc created", "cp1M.loc created", "cp1F.loc created"}));
    // The lists keep what they held: the unfinished line never reached them.
    EXPECT_EQ(host.A.Lines(), (Lines{"NAME = POP-TWO", "NIND = 1", "POPT = CP", "A <ABXAA> AB"}));
}

struct LinkCase {
    const char* what;
    std::string linkName;
    std::string target; // relative to the folder "elsewhere", or "master" for the master file
    std::string message;
};

TEST(Faults, SymbolicLinksAtOutputNamesAreReplacedNeverFollowed) {
    const LinkCase cases[] = {
        {"a link to a file not yet there", "cp1A.loc", "ghost.loc", ""},
        {"a link to a folder", "cp1F.loc", "folder", ""},
        {"a link to a link to a file", "cp1M.loc", "hop", ""},
        // The master file reached through a link at an output name is still the master file.
        {"a link to the master file", "cp1M.loc", "master", "Cannot create file cp1M.loc: it is the master file"},
    };
    for (const auto& c : cases) {
        TempDir dir, elsewhere;
        WriteBytes(dir / "master.loc", kOnePopulation);
        fs::create_directory(elsewhere / "folder");
        WriteBytes(elsewhere / "victim", "do not touch");
        fs::create_symlink(elsewhere / "victim", elsewhere / "hop");
        const fs::path target = c.target == "master" ? dir / "master.loc" : elsewhere / c.target;
        fs::create_symlink(target, dir / c.linkName);

        RecordingHost host;
        std::string message;
        try {
            RunSplit(dir / "master.loc", host);
        } catch (const SplitError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(elsewhere.Files(), (Lines{"folder", "hop", "victim"})) << c.what;
        EXPECT_TRUE(fs::is_empty(elsewhere / "folder")) << c.what;
        EXPECT_EQ(ReadBytes(elsewhere / "victim"), "do not touch") << c.what;
        EXPECT_EQ(ReadBytes(dir / "master.loc"), kOnePopulation) << c.what;
        if (c.message.empty()) {
            EXPECT_FALSE(fs::is_symlink(dir / c.linkName)) << c.what;
            EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "cp1F.loc", "cp1M.loc", "master.loc"})) << c.what;
            EXPECT_EQ(ReadBytes(dir / "cp1A.loc"), kOnePopulationA) << c.what;
        } else {
            EXPECT_TRUE(fs::is_symlink(dir / c.linkName)) << c.what;
            EXPECT_EQ(dir.Files(), (Lines{c.linkName, "master.loc"})) << c.what;
        }
    }
}

} // namespace
} // namespace quillmar
