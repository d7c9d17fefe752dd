// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of faults from outside the master file's content.
//
// Faults from outside the master file's content: a read-only folder, protected output files, a write that
// falls short, a master file that cannot be opened or read, symbolic links at output names. Each stops the run
// with a message that names the user's file and the reason, and leaves every earlier file whole, older files
// of the same names included.
#include "ChildProcess.h"
#include "TestSupport.h"
#include "core/base/SplitError.h"
#include "core/files/OutputFile.h"
#include "core/files/TemporaryFile.h"
#include "core/files/WrittenFiles.h"
#include "core/lists/StreamingLineList.h"
#include "core/platform/Platform.h"
#include "core/reading/LineReader.h"
#include "core/run/SplitRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>
#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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
            host.outputFolder = outputFolder;
            RunSplit(master, host);
            return std::string();
        },
        limits);
    return r.finished ? r.message : "child did not finish: " + r.message;
}

// Splits `master` in this process; the message the run ended with, "" for success.
std::string Split(const fs::path& master, bool splitOnly = false) {
    RecordingHost host;
    host.allowInspection = false;
    host.splitOnly = splitOnly;
    return test::SplitFile(master, host);
}

#if !defined(_WIN32)
// Hands `owner` (nobody, when the tests run as root) a path, so the child meets its permission bits.
void GiveToChild(const fs::path& path) {
    if (test::RunningAsRoot()) {
        ASSERT_EQ(lchown(path.c_str(), test::kNobody, test::kNobody), 0) << path;
    }
}
#endif

constexpr fs::perms kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// Takes every write permission bit away (on Windows: sets the read-only attribute), and gives it back at the end
// so that the test folder can be removed.
class Protected {
public:
    explicit Protected(fs::path path) : m_path(std::move(path)) {
        fs::permissions(m_path, kWriteBits, fs::perm_options::remove);
    }
    ~Protected() {
        std::error_code ec;
        fs::permissions(m_path, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    Protected(const Protected&) = delete;
    Protected& operator=(const Protected&) = delete;

private:
    fs::path m_path;
};

TEST(Faults, ReadOnlyOutputFolderFailsOnTheFirstFileAndChangesNothing) {
    QUILLMAR_NEEDS_CHILD_PROCESS();
#if !defined(_WIN32)
    TempDir dir;
    WriteBytes(dir / "master.loc", kOnePopulation);
    WriteBytes(dir / "cp1A.loc", "older integrated file");
    // The older file is the child's to write: the folder is what stops it.
    GiveToChild(dir / "cp1A.loc");
    GiveToChild(dir.path());
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(SplitInChild(dir / "master.loc", ChildLimits::AsNobody()),
              "Cannot create file cp1A.loc: permission denied");
    EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "master.loc"}));
    EXPECT_EQ(ReadBytes(dir / "cp1A.loc"), "older integrated file");

    // A read-only output folder given for a readable master file fails the same way.
    TempDir out;
    GiveToChild(out.path());
    fs::permissions(out.path(), kWriteBits, fs::perm_options::remove);
    EXPECT_EQ(SplitInChild(dir / "master.loc", ChildLimits::AsNobody(), out.path()),
              "Cannot create file cp1A.loc: permission denied");
    EXPECT_TRUE(out.Files().empty());
#endif
}

struct ProtectedCase {
    const char* what;
    std::string master;
    bool splitOnly;
    std::string protectedFile;
    bool otherUsersFile; // not protected by its bits, but owned by root while the run is nobody's
    std::string message;
    Lines written; // files the run writes (beside master.loc and the protected file)
};

TEST(Faults, AFileTheUserMayNotWriteFailsItsPopulationBeforeAnyOfItsFilesIsWritten) {
    const std::string twoPopulations = kOnePopulation + CrLf({"name = pop-two", "nind = 1", "l <abxaa> ab"});
    // clang-format off
    const ProtectedCase cases[] = {
        {"no write permission bit: the integrated file",
         kOnePopulation,
         false,
         "cp1A.loc",
         false,
         "Cannot create file cp1A.loc: it is read-only",
         {}},
        {"the female file, written last",
         kOnePopulation,
         false,
         "cp1F.loc",
         false,
         "Cannot create file cp1F.loc: it is read-only",
         {}},
        {"in the second population",
         twoPopulations,
         false,
         "twoM.loc",
         false,
         "Cannot create file twoM.loc: it is read-only",
         {"cp1A.loc", "cp1F.loc", "cp1M.loc"}},
        {"split only: the male file is not written", kOnePopulation, true, "cp1M.loc", false, "", {"cp1A.loc"}},
        {"another user's file, the run not root",
         kOnePopulation,
         false,
         "cp1A.loc",
         true,
         "Cannot create file cp1A.loc: it is read-only",
         {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        if (c.otherUsersFile && !test::RunningAsRoot())
            continue; // only root can hand the run to another user
        TempDir dir;
        WriteBytes(dir / "master.loc", c.master);
        WriteBytes(dir / c.protectedFile, "protected");
        std::string message;
        if (c.otherUsersFile) {
#if !defined(_WIN32)
            GiveToChild(dir.path());
            message = SplitInChild(dir / "master.loc", ChildLimits::AsNobody());
#endif
        } else {
            Protected guard(dir / c.protectedFile);
            message = Split(dir / "master.loc", c.splitOnly);
        }
        EXPECT_EQ(message, c.message) << c.what;
        Lines expected = c.written;
        expected.push_back("master.loc");
        expected.push_back(c.protectedFile);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.Files(), expected) << c.what;
        EXPECT_EQ(ReadBytes(dir / c.protectedFile), "protected") << c.what;
    }
}

TEST(Faults, AReplacedFileKeepsItsPermissionBits) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows files carry no permission bits beyond read-only";
#else
    // A file with a write bit for someone is not protected for root; the run replaces it and keeps its bits.
    const fs::perms bits[] = {fs::perms::owner_read | fs::perms::owner_write,
                              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                              fs::perms::owner_read | fs::perms::group_read | fs::perms::group_write,
                              fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read};
    for (const fs::perms p : bits) {
        TempDir dir;
        WriteBytes(dir / "master.loc", kOnePopulation);
        for (const char* f : {"cp1A.loc", "cp1F.loc", "cp1M.loc"}) {
            WriteBytes(dir / f, "older");
            fs::permissions(dir / f, p);
        }
        const std::string message = Split(dir / "master.loc");
        // Not root, a file with the owner's write bit alone (not the third case) is the only kind it may write.
        if (!test::RunningAsRoot() && (p & fs::perms::owner_write) == fs::perms::none) {
            EXPECT_EQ(message, "Cannot create file cp1A.loc: it is read-only");
            continue;
        }
        EXPECT_EQ(message, "");
        EXPECT_EQ(ReadBytes(dir / "cp1A.loc"), kOnePopulationA);
        for (const char* f : {"cp1A.loc", "cp1F.loc", "cp1M.loc"})
            EXPECT_EQ(fs::status(dir / f).permissions(), p) << f << " " << static_cast<int>(p);
    }
    // A new file gets what the file mode creation mask leaves of 666, as any new file does.
    TempDir dir;
    WriteBytes(dir / "master.loc", kOnePopulation);
    const mode_t mask = umask(022);
    umask(mask);
    ASSERT_EQ(Split(dir / "master.loc"), "");
    EXPECT_EQ(static_cast<mode_t>(fs::status(dir / "cp1M.loc").permissions()), 0666 & ~mask);
#endif
}

struct ShortWriteCase {
    const char* what;
    std::string master;
    std::string limitFile; // the limit is this file's full size plus `delta`; a fixed limit when empty
    long long delta;
    Lines olderFiles;   // written beforehand with "older <name>" as content; must survive
    Lines writtenFiles; // complete files the run writes before the failing one
    std::string message;
    std::string putBack = {}; // what the message adds on the files put back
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

// The ways a write is made to fail: a real file-size limit in a child (POSIX), and the file-writing seam in
// this process (every system), with each error a write can meet.
enum class Limit { FileSizeInChild, Seam };
struct LimitKind {
    Limit how;
    int error;
    const char* reason;
};

// Splits `master` with writes failing beyond `limit` bytes of any one file; the run's message.
std::string SplitWithWritesFailing(const fs::path& master, const LimitKind& kind, std::uint64_t limit) {
    if (kind.how == Limit::FileSizeInChild)
        return SplitInChild(master, ChildLimits::FileSize(static_cast<test::rlim_t>(limit)));
    detail::FailWritesBeyond(limit, kind.error);
    const std::string message = Split(master);
    detail::FailWritesBeyond(0, 0);
    return message;
}

TEST(Faults, AFailedWriteLeavesNoPartialFileAndOlderFilesIntactAndSaysWhy) {
    // clang-format off
    const ShortWriteCase cases[] = {
        // The body of the integrated list, kept on disk until the file is written, fails first.
        {"the first file of the only population",
         LongPopulation("big"),
         "",
         64 * 1024,
         {"bigA.loc", "bigF.loc"},
         {},
         "bigA.loc"},
        {"the second population, after a small one",
         kOnePopulation + LongPopulation("big"),
         "",
         64 * 1024,
         {"bigA.loc", "bigM.loc"},
         {"cp1A.loc", "cp1F.loc", "cp1M.loc"},
         "bigA.loc"},
        {"one byte short", LongPopulation("big"), "bigA.loc", -1, {"bigA.loc"}, {}, "bigA.loc"},
        // The male file's header line is two bytes longer ("_M"): the integrated file fits exactly, and is put in
        // place, then put back as it was (none, or the older one) when the male file fails.
        {"the male file, after the integrated one",
         LongPopulation("big"),
         "bigA.loc",
         0,
         {"bigM.loc", "bigF.loc"},
         {},
         "bigM.loc",
         "; bigA.loc as before"},
        {"the male file, after the integrated one replaced an older one",
         LongPopulation("big"),
         "bigA.loc",
         0,
         {"bigA.loc", "bigF.loc"},
         {},
         "bigM.loc",
         "; bigA.loc as before"},
    };
    // clang-format on
    std::vector<LimitKind> kinds = {
        {Limit::Seam, EFBIG, "file too large"}, {Limit::Seam, ENOSPC, "disk full"}, {Limit::Seam, EIO, "I/O error 5"}};
#if !defined(_WIN32)
    kinds.push_back({Limit::FileSizeInChild, EFBIG, "file too large"});
    kinds.push_back({Limit::Seam, EDQUOT, "disk quota exceeded"});
#endif
    for (const auto& kind : kinds) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + " (" + kind.reason + ")";
            TempDir dir;
            WriteBytes(dir / "master.loc", c.master);
            for (const auto& f : c.olderFiles)
                WriteBytes(dir / f, "older " + f);
            // The reference run, without a limit, tells the full size of every file.
            TempDir reference;
            RecordingHost refHost;
            refHost.outputFolder = reference.path();
            RunSplit(dir / "master.loc", refHost);
            const long long base =
                c.limitFile.empty() ? 0 : static_cast<long long>(fs::file_size(reference / c.limitFile));
            const auto limit = static_cast<std::uint64_t>(base + c.delta);

            EXPECT_EQ(SplitWithWritesFailing(dir / "master.loc", kind, limit),
                      "Stream write error: " + c.message + ": " + kind.reason + c.putBack)
                << what;
            Lines expected = c.writtenFiles;
            expected.insert(expected.end(), c.olderFiles.begin(), c.olderFiles.end());
            expected.push_back("master.loc");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(dir.Files(), expected) << what; // no temporary or partial file
            for (const auto& f : c.olderFiles)
                EXPECT_EQ(ReadBytes(dir / f), "older " + f) << what;
            for (const auto& f : c.writtenFiles)
                EXPECT_EQ(ReadBytes(dir / f), ReadBytes(reference / f)) << what << ": " << f;
        }
    }
}

struct CreateCase {
    const char* what;
    std::string master;
    std::string folderName; // a folder made at this name beforehand, holding a file
    std::string message;
};

TEST(Faults, AFileThatCannotBeCreatedIsNamedWithTheReason) {
    const std::string longName(251, 'n'); // with "A.loc", one byte over the common 255-byte limit
    const CreateCase cases[] = {
        {"a folder at the male file's name", kOnePopulation, "cp1M.loc",
         "Cannot create file cp1M.loc: a folder of that name exists"},
        {"a folder at the integrated file's name", kOnePopulation, "cp1A.loc",
         "Cannot create file cp1A.loc: a folder of that name exists"},
        {"a name too long for the file system", CrLf({"name = pop-" + longName, "l <abxaa> ab"}), "",
         "Cannot create file " + longName + "A.loc: name too long"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "master.loc", c.master);
        Lines expected{"master.loc"};
        if (!c.folderName.empty()) {
            fs::create_directory(dir / c.folderName);
            WriteBytes(dir / c.folderName / "keep", "x");
            expected.push_back(c.folderName);
        }
        EXPECT_EQ(Split(dir / "master.loc"), c.message) << c.what;
        // Checked before anything of the population is written.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.Files(), expected) << c.what;
    }
}

TEST(Faults, AnOutputFileHeldOpenByAnotherProgramIsWaitedForThenNamed) {
#if !defined(_WIN32)
    GTEST_SKIP() << "POSIX replaces a file that another program holds open";
#else
    const auto holdOpen = [](const fs::path& file) {
        return CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    };
    TempDir dir;
    WriteBytes(dir / "master.loc", kOnePopulation);
    WriteBytes(dir / "cp1M.loc", "older");
    // Held for good: after about a second the run gives up on it.
    HANDLE held = holdOpen(dir / "cp1M.loc");
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Split(dir / "master.loc"), "Cannot create file cp1M.loc: it is in use by another program");
    CloseHandle(held);
    // Found before any file of the population is put in place: the integrated file is not written either.
    EXPECT_EQ(dir.Files(), (Lines{"cp1M.loc", "master.loc"}));
    EXPECT_EQ(ReadBytes(dir / "cp1M.loc"), "older");
    // Let go within that second: the run waits for it.
    held = holdOpen(dir / "cp1M.loc");
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CloseHandle(held);
    });
    EXPECT_EQ(Split(dir / "master.loc"), "");
    release.join();
    EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "cp1F.loc", "cp1M.loc", "master.loc"}));
    EXPECT_NE(ReadBytes(dir / "cp1M.loc"), "older");
#endif
}

TEST(Faults, AMasterFileHeldLockedByAnotherProgramIsNamedInUse) {
#if !defined(_WIN32)
    GTEST_SKIP() << "Only Windows keeps a file from being read while another program holds it open";
#else
    TempDir dir;
    WriteBytes(dir / "master.loc", kOnePopulation);
    // Open with no leave to share, as a spreadsheet that locks the file it shows.
    HANDLE held = CreateFileW((dir / "master.loc").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Split(dir / "master.loc"), "File in use by another program");
    CloseHandle(held);
    EXPECT_EQ(dir.Files(), (Lines{"master.loc"}));
    // Let go, the same file is read as any other.
    EXPECT_EQ(Split(dir / "master.loc"), "");
#endif
}

struct OpenCase {
    const char* what;
    fs::path master; // relative names are made inside the test folder
    std::string message;
    ChildLimits limits;
    bool inChild = false;
};

TEST(Faults, AMasterFileThatCannotBeOpenedOrReadWritesNothing) {
    QUILLMAR_NEEDS_CHILD_PROCESS();
#if !defined(_WIN32)
    TempDir dir, out;
    WriteBytes(dir / "master.loc", kOnePopulation);
    WriteBytes(dir / "unreadable.loc", kOnePopulation);
    GiveToChild(dir / "unreadable.loc");
    fs::permissions(dir / "unreadable.loc", fs::perms::none);
    fs::create_directory(dir / "folder.loc");
    // clang-format off
    const OpenCase cases[] = {
        {"missing", dir / "missing.loc", "File not found", ChildLimits::None()},
        {"a directory", dir / "folder.loc", "File access denied: it is a folder", ChildLimits::None()},
        {"no read permission", dir / "unreadable.loc", "File access denied", ChildLimits::AsNobody(), true},
        {"a file used as a folder", dir / "master.loc" / "x.loc", "Invalid filename", ChildLimits::None()},
        {"a name over the system's limit", dir / std::string(300, 'm'), "Invalid filename", ChildLimits::None()},
        {"no file descriptor left", dir / "master.loc", "Too many open files", ChildLimits::NoFreeFileDescriptors(),
         true},
        // Opens, but its first read fails with EIO: address 0 of the process is not mapped.
        {"a read error at the start", "/proc/self/mem", "I/O error 5", ChildLimits::None()},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string message;
        if (c.inChild) {
            message = SplitInChild(c.master, c.limits, out.path());
        } else {
            RecordingHost host;
            try {
                host.outputFolder = out.path();
                RunSplit(c.master, host);
            } catch (const SplitError& e) {
                message = e.what();
            }
            EXPECT_TRUE(host.Log.Lines().empty()) << c.what;
        }
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_TRUE(out.Files().empty()) << c.what;
    }
    EXPECT_EQ(dir.Files(), (Lines{"folder.loc", "master.loc", "unreadable.loc"}));
#endif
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
        host.outputFolder = dir.path();
        RunSplit(source, "master.loc", host);
    } catch (const SplitError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "I/O error 5");
    EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "cp1F.loc", "cp1M.loc", "twoA.loc"}));
    EXPECT_EQ(ReadBytes(dir / "cp1A.loc"), CrLf({"NAME = POP-CP1", "NLOC=2", "NIND = 4", "POPT = CP",
                                                 "L1 <ABXAA> AA AB AB AA", "L2 <ABXAC>   AA AC BC --"}));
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
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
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

#if !defined(_WIN32)
// A FIFO (or a pipe, a device) can be read only once: the run reads it without reading ahead, never waits for
// a second writer, and writes its files into the current folder when no other is given (never into /dev).
TEST(Faults, AMasterThatCanBeReadOnlyOnceIsSplitInOneReading) {
    TempDir dir, out;
    const std::string master = kOnePopulation + CrLf({"name = pop-two", "nind = 1", "t <abxcd> ac"});
    ASSERT_EQ(mkfifo((dir / "master.loc").c_str(), 0600), 0);
    std::thread writer([&] { WriteBytes(dir / "master.loc", master); });
    RecordingHost host;
    host.allowInspection = false;
    std::string message;
    try {
        host.outputFolder = out.path();
        RunSplit(dir / "master.loc", host);
    } catch (const SplitError& e) {
        message = e.what();
    }
    writer.join();
    EXPECT_EQ(message, "");
    EXPECT_EQ(out.Files(), (Lines{"cp1A.loc", "cp1F.loc", "cp1M.loc", "twoA.loc", "twoF.loc", "twoM.loc"}));
    EXPECT_EQ(ReadBytes(out / "cp1F.loc"), CrLf({"NAME = POP-CP1_F", "NLOC=2", "NIND = 4", "POPT = CP",
                                                 "L1 <ABXAA> AA AB AB AA", "L2 <ABxAA>   AA Aa Ba --"}));
    EXPECT_EQ(ReadBytes(out / "twoM.loc"), CrLf({"NAME = POP-TWO_M", "nloc=1", "NIND = 1", "T <AAxAB>   Aa"}));
    EXPECT_EQ(OutputFolderFor(dir / "master.loc", {}), fs::current_path());
    EXPECT_EQ(OutputFolderFor("/dev/stdin", {}), fs::current_path());
    EXPECT_EQ(OutputFolderFor("/dev/stdin", out.path()), out.path());
}
#endif

// Another process may replace a file this run wrote; the system may then give the freed identity to a new
// file of that folder. Such a file is not this run's, and its population is no duplicate.
TEST(Faults, AFileThatReusesTheIdentityOfAReplacedOneIsNoDuplicate) {
    TempDir dir;
    WriteBytes(dir / "x.loc", "x");
    const auto freed = IdentityOf(dir / "x.loc");
    ASSERT_TRUE(freed);
    WrittenFiles written;
    written.RecordFile(dir / "x.loc");
    EXPECT_TRUE(written.HoldsFile(dir / "x.loc"));
    // The second process: x.loc replaced by a new file, then new files until one takes the freed identity.
    WriteBytes(dir / "new.tmp", "another process");
    fs::rename(dir / "new.tmp", dir / "x.loc");
    std::optional<fs::path> reused;
    for (int i = 0; i < 200 && !reused; ++i) {
        const fs::path candidate = dir / ("other" + std::to_string(i) + ".loc");
        WriteBytes(candidate, "another process");
        if (IdentityOf(candidate) == freed)
            reused = candidate;
    }
    if (!reused)
        GTEST_SKIP() << "this file system gave the freed identity to none of 200 new files";
    EXPECT_FALSE(written.HoldsFile(*reused));
    EXPECT_FALSE(written.HoldsFile(dir / "x.loc"));
}

// What a process killed while a file had a temporary name leaves behind is removed by the next run in that
// folder: only names of our pattern, only files of processes that have ended, written before the run began.
TEST(Faults, TheNextRunRemovesTemporaryFilesLeftByAKilledProcess) {
    QUILLMAR_NEEDS_CHILD_PROCESS();
#if !defined(_WIN32)
    TempDir dir;
    WriteBytes(dir / "master.loc", kOnePopulation);
    // A process that ends by SIGKILL while its temporary file has a name.
    const pid_t killed = fork();
    if (killed == 0) {
        detail::RefuseUnnamedFiles(true);
        OutputFile out(dir / "cp1A.loc", "cp1A.loc");
        out.Write("a complete copy, waiting to be put in place");
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    while (waitpid(killed, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFSIGNALED(status));
    Lines left = dir.Files();
    ASSERT_EQ(left.size(), 2u);
    const std::string leftover = left[0] == "master.loc" ? left[1] : left[0];
    ASSERT_TRUE(leftover.starts_with(".quillmar-" + std::to_string(killed) + "-")) << leftover;
    // Kept: another program's hidden file, a temporary file of a process that still runs (this one's parent,
    // say), and one written after the run began.
    const std::string running = ".quillmar-" + std::to_string(getppid()) + "-1-1.tmp";
    const std::string later = ".quillmar-" + std::to_string(killed) + "-99-1.tmp";
    WriteBytes(dir / ".quillmar-notes.tmp", "not ours");
    WriteBytes(dir / running, "still being written");
    WriteBytes(dir / later, "written after the run began");
    fs::last_write_time(dir / later, fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(Split(dir / "master.loc"), "");
    Lines expected{".quillmar-notes.tmp", running, later, "cp1A.loc", "cp1F.loc", "cp1M.loc", "master.loc"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Files(), expected);
    EXPECT_EQ(ReadBytes(dir / "cp1A.loc"), kOnePopulationA);
#endif
}

// A master file rewritten in place, at the same size, between the population's reading ahead and its
// splitting: the run reads the newer bytes, every second reader the older ones.
class RewrittenSource : public ByteSource {
public:
    RewrittenSource(std::string older, std::string newer) : m_older(std::move(older)), m_newer(std::move(newer)) {}
    std::size_t Read(char* buffer, std::size_t size) override { return m_newer.Read(buffer, size); }
    std::uint64_t Size() const override { return m_newer.Size(); }
    std::unique_ptr<ByteSource> OpenAt(std::uint64_t offset) const override { return m_older.OpenAt(offset); }

private:
    StringByteSource m_older;
    StringByteSource m_newer;
};

struct RewriteCase {
    const char* what;
    std::string newer;
    std::string message; // "" when the run succeeds
    Lines files;
};

// The read-ahead and the split must read the same bytes for the whole population, not only its first lines
// and counts; otherwise nothing of the population is put in place.
TEST(Faults, AMasterRewrittenBetweenTheTwoReadingsWritesNothingOfThatPopulation) {
    const std::string second = CrLf({"name = pop-two", "nind = 2", "t1 <abxcd> ac bd", "t2 <abxaa> aa ab"});
    const std::string older = kOnePopulation + second;
    const auto changed = [&](std::string from, std::string to) {
        std::string newer = older;
        newer.replace(newer.find(from), from.size(), to);
        return newer;
    };
    const RewriteCase cases[] = {
        {"unchanged", older, "", {"cp1A.loc", "cp1F.loc", "cp1M.loc", "twoA.loc", "twoF.loc", "twoM.loc"}},
        {"a genotype of the first population",
         changed("ac bc ua", "ac bc ub"),
         "Cannot create file cp1A.loc: the master file changed while it was read",
         {}},
        {"the last line",
         changed("aa ab\r\n", "ab aa\r\n"),
         "Cannot create file twoA.loc: the master file changed while it was read",
         {"cp1A.loc", "cp1F.loc", "cp1M.loc"}},
        {"a line end moved",
         changed("aa ab\r\n", "aa\r\nab\n"),
         "Cannot create file twoA.loc: the master file changed while it was read",
         {"cp1A.loc", "cp1F.loc", "cp1M.loc"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.newer.size(), older.size()) << c.what;
        TempDir dir;
        RewrittenSource source(older, c.newer);
        std::string message;
        std::size_t line = 0;
        {
            struct StreamingHost : RecordingHost {
                explicit StreamingHost(const fs::path& folder) : a(folder), f(folder), m(folder) {}
                LineList& IntegratedLines() override { return a; }
                LineList& FemaleLines() override { return f; }
                LineList& MaleLines() override { return m; }
                StreamingLineList a, f, m;
            } host(dir.path());
            host.allowInspection = false;
            try {
                host.outputFolder = dir.path();
                RunSplit(source, "master.loc", host);
            } catch (const SplitError& e) {
                message = e.what();
                line = e.Line();
            }
        } // the lists let go of the failed population's files (named temporary files on Windows)
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(line, message.empty() ? 0u : message.find("cp1") != std::string::npos ? 1u : 6u) << c.what;
        EXPECT_EQ(dir.Files(), c.files) << c.what;
    }
}

#if !defined(_WIN32)
// Marks a file immutable for the test's length (chattr +i), where the file system and the test's rights allow it.
class Immutable {
public:
    explicit Immutable(fs::path path) : m_path(std::move(path)) {
        m_set = std::system(("chattr +i '" + m_path.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~Immutable() {
        if (m_set)
            (void)std::system(("chattr -i '" + m_path.string() + "'").c_str());
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool Set() const { return m_set; }

private:
    fs::path m_path;
    bool m_set = false;
};
#endif

// Every file of a population is checked before the first is put in place, for every reason a replacement
// fails: an immutable file (root cannot replace it either), and another user's file in a shared folder where
// only owners may replace files. The older files stay as they are, and none of the population is written.
TEST(Faults, AFileThatCannotBeReplacedFailsItsPopulationBeforeAnyFileIsPutInPlace) {
    QUILLMAR_NEEDS_CHILD_PROCESS();
#if !defined(_WIN32)
    {
        TempDir dir;
        WriteBytes(dir / "master.loc", kOnePopulation);
        for (const char* name : {"cp1A.loc", "cp1M.loc", "cp1F.loc"})
            WriteBytes(dir / name, std::string("older ") + name);
        const Immutable immutable(dir / "cp1F.loc");
        if (!immutable.Set()) {
            ADD_FAILURE() << "chattr +i failed here: the immutable case is not tried";
        } else {
            EXPECT_EQ(Split(dir / "master.loc"), "Cannot create file cp1F.loc: it is immutable (no one may change it)");
            for (const char* name : {"cp1A.loc", "cp1M.loc", "cp1F.loc"})
                EXPECT_EQ(ReadBytes(dir / name), std::string("older ") + name);
            EXPECT_EQ(dir.Files(), (Lines{"cp1A.loc", "cp1F.loc", "cp1M.loc", "master.loc"}));
        }
    }
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "another user's file needs root to make";
    TempDir shared;
    WriteBytes(shared / "master.loc", kOnePopulation);
    fs::permissions(shared.path(), fs::perms::all | fs::perms::sticky_bit);
    GiveToChild(shared / "master.loc");
    WriteBytes(shared / "cp1M.loc", "root's file, writable by all");
    fs::permissions(shared / "cp1M.loc", fs::perms::all);
    EXPECT_EQ(SplitInChild(shared / "master.loc", ChildLimits::AsNobody()),
              "Cannot create file cp1M.loc: it belongs to another user in a shared folder");
    EXPECT_EQ(shared.Files(), (Lines{"cp1M.loc", "master.loc"}));
    EXPECT_EQ(ReadBytes(shared / "cp1M.loc"), "root's file, writable by all");
#endif
}

// The window's answer to a logout (SIGTERM), SIGHUP and SIGINT where temporary files need names (network
// shares, FUSE): a child with a named output file half written is ended by each; it leaves only the older file.
TEST(Faults, TerminationSignalsRemoveNamedTemporaryFilesAsTheWindowAsksThem) {
    QUILLMAR_NEEDS_CHILD_PROCESS();
#if !defined(_WIN32)
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        TempDir dir;
        WriteBytes(dir / "out.loc", "older");
        const pid_t pid = fork();
        if (pid == 0) {
            for (const int s : {SIGINT, SIGTERM, SIGHUP})
                std::signal(s, SIG_DFL);
            CleanUpOnTerminationSignals(&RemoveTemporaryFiles);
            detail::RefuseUnnamedFiles(true);
            OutputFile out(dir / "out.loc", "out.loc");
            out.Write(std::string(std::size_t{3} << 20, 'y'));
            if (dir.Files().size() != 2)
                _exit(3); // the older file and the temporary one
            kill(getpid(), signal);
            _exit(4);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(WIFEXITED(status)) << signal;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << signal;
        EXPECT_EQ(dir.Files(), (Lines{"out.loc"})) << signal;
        EXPECT_EQ(ReadBytes(dir / "out.loc"), "older") << signal;
    }
#endif
}

} // namespace
} // namespace quillmar
