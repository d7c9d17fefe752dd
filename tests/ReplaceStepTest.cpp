// SPDX-License-Identifier: GPL-2.0-or-later
// Tests that a population's files are put in place as one step: under signals, without inodes, with other runs.
//
// A population's files are put in place as one step: a termination signal that arrives after any of its files
// is in place waits until all are (the command line's handlers and the window's); a file system without inodes
// to keep an older file aside replaces nothing of the population; and four runs at once on masters of the same
// population names leave each population's files all from one master.
#include "ChildProcess.h"
#include "CommandSupport.h"
#include "Interrupts.h"
#include "TestSupport.h"
#include "core/files/ReplacedFiles.h"
#include "core/files/TemporaryFile.h"
#include "core/files/TerminationCleanup.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <thread>

#if defined(_WIN32)
#include <process.h>
#else
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// A master of `populations` populations (p0, p1, ...) whose loci carry `mark` in their names, so that a file
// tells which master it came from; `loci` loci each.
std::string MarkedMaster(const std::string& mark, int populations, int loci) {
    std::string master;
    for (int p = 0; p < populations; ++p) {
        master += CrLf({"name = pop-p" + std::to_string(p), "nind = 4", "popt = CP"});
        for (int l = 0; l < loci; ++l)
            master += mark + "_" + std::to_string(l) + " <abxcd> ac bd ad bc\r\n";
    }
    return master;
}

// The mark of the master a population file came from ("" when it holds no locus).
std::string MarkOf(const std::string& file) {
    const std::size_t start = file.find("\r\n", file.find("POPT")) + 2;
    const std::size_t end = file.find('_', start);
    return start < file.size() && end != std::string::npos ? file.substr(start, end - start) : std::string();
}

#if !defined(_WIN32)

struct SignalCase {
    int signal;
    const char* name;
};
constexpr SignalCase kSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGPIPE, "SIGPIPE"}};

// What the hook of the child does, at the file of the step it is told.
std::size_t g_signalAt = 0;
int g_signal = 0;
bool g_fromAnotherThread = false;

void SignalAtPlacing(std::size_t placed) {
    if (placed != g_signalAt)
        return;
    if (g_fromAnotherThread)
        std::thread([] { kill(getpid(), g_signal); }).join();
    else
        raise(g_signal);
}

// Runs `split` in a child with the hook set to send `signal` once `at` files of a population are in place;
// the child's exit status.
int StatusOfChildSignalledAt(std::size_t at, int signal, bool fromAnotherThread, const std::function<void()>& split) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            std::signal(s, SIG_DFL);
        g_signalAt = at;
        g_signal = signal;
        g_fromAnotherThread = fromAnotherThread;
        detail::CallAfterEachPlacing(&SignalAtPlacing);
        split();
        _exit(3); // the signal never ended the run
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The first population is whole and new, the second whole and older; nothing else is there.
void ExpectFirstPopulationNewAndSecondOlder(const TempDir& dir, const std::string& what) {
    EXPECT_EQ(dir.Files(), (Lines{"master.loc", "p0A.loc", "p0F.loc", "p0M.loc", "p1A.loc", "p1F.loc", "p1M.loc"}))
        << what;
    for (const char* file : {"p0A.loc", "p0F.loc", "p0M.loc"})
        EXPECT_EQ(MarkOf(ReadBytes(dir / file)), "NEW") << what << ": " << file;
    for (const char* file : {"p1A.loc", "p1F.loc", "p1M.loc"})
        EXPECT_EQ(ReadBytes(dir / file), std::string("older ") + file) << what;
}

// The command line: a signal after the first, the second and the third file of a population is in place (from
// this thread or another) ends the run only once the population is whole, with 128 + the signal.
TEST(ReplaceStep, ASignalAfterAnyFileOfAPopulationIsInPlaceWaitsUntilThePopulationIsWhole) {
    for (const SignalCase& c : kSignals) {
        for (const std::size_t at : {1u, 2u, 3u}) {
            for (const bool fromAnotherThread : {false, true}) {
                const std::string what = std::string(c.name) + " after file " + std::to_string(at) +
                                         (fromAnotherThread ? " from another thread" : "");
                TempDir dir;
                WriteBytes(dir / "master.loc", MarkedMaster("NEW", 2, 50));
                for (const char* file : {"p0A.loc", "p0F.loc", "p0M.loc", "p1A.loc", "p1F.loc", "p1M.loc"})
                    WriteBytes(dir / file, std::string("older ") + file);
                const int status = StatusOfChildSignalledAt(at, c.signal, fromAnotherThread, [&] {
                    InstallInterruptHandlers();
                    test::Command({"--quiet", (dir / "master.loc").string()});
                });
                EXPECT_EQ(status, 128 + c.signal) << what;
                ExpectFirstPopulationNewAndSecondOlder(dir, what);
            }
        }
    }
}

// The window's handlers (SIGTERM at a logout, SIGHUP, SIGINT) wait for the step in the same way, on a file
// system whose temporary files have names.
TEST(ReplaceStep, TheWindowsHandlersWaitForThePopulationToo) {
    for (const SignalCase& c : kSignals) {
        if (c.signal == SIGPIPE)
            continue;
        for (const std::size_t at : {1u, 2u}) {
            const std::string what = std::string(c.name) + " after file " + std::to_string(at);
            TempDir dir;
            WriteBytes(dir / "master.loc", MarkedMaster("NEW", 2, 50));
            for (const char* file : {"p0A.loc", "p0F.loc", "p0M.loc", "p1A.loc", "p1F.loc", "p1M.loc"})
                WriteBytes(dir / file, std::string("older ") + file);
            const int status = StatusOfChildSignalledAt(at, c.signal, true, [&] {
                RemoveTemporaryFilesOnTermination();
                detail::RefuseUnnamedFiles(true);
                test::RecordingHost host;
                host.allowInspection = false;
                RunSplit(dir / "master.loc", host);
            });
            EXPECT_EQ(status, 128 + c.signal) << what;
            ExpectFirstPopulationNewAndSecondOlder(dir, what);
        }
    }
}

// A small file system of its own (tmpfs) with `inodes` inodes; unmounted at the end.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const fs::path& at, int inodes) : m_at(at) {
        fs::create_directories(m_at);
        const std::string options = "size=4m,nr_inodes=" + std::to_string(inodes);
        m_mounted = mount("tmpfs", m_at.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (m_mounted)
            umount2(m_at.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool Mounted() const { return m_mounted; }

private:
    fs::path m_at;
    bool m_mounted = false;
};

// Every number of free inodes from none to enough: the run either writes the population whole, or fails with
// "no free inodes" leaving the three older files as they were and no temporary file. (Each file of the
// population needs an inode for its new bytes and, while it is put in place, one for the older file's second
// name on tmpfs.)
TEST(ReplaceStep, WithoutInodesToKeepTheOlderFilesNothingOfThePopulationIsReplaced) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempDir dir;
    WriteBytes(dir / "master.loc", MarkedMaster("NEW", 1, 50));
    bool failedForInodes = false;
    for (int free = 0; free <= 7; ++free) {
        SCOPED_TRACE(std::to_string(free) + " inodes free");
        // The root folder and the three older files take four inodes.
        SmallFileSystem out(dir / "out", 4 + free);
        if (!out.Mounted())
            GTEST_SKIP() << "this system does not let the tests mount a tmpfs";
        for (const char* file : {"p0A.loc", "p0F.loc", "p0M.loc"})
            WriteBytes(dir / "out" / file, std::string("older ") + file);
        const test::CommandResult r =
            test::Command({"--quiet", "--output-dir", (dir / "out").string(), (dir / "master.loc").string()});
        EXPECT_EQ(TempDir::FilesIn(dir / "out"), (Lines{"p0A.loc", "p0F.loc", "p0M.loc"}));
        if (r.status == 0) {
            for (const char* file : {"p0A.loc", "p0F.loc", "p0M.loc"})
                EXPECT_EQ(MarkOf(ReadBytes(dir / "out" / file)), "NEW") << file;
            EXPECT_GE(free, 6) << "written without room to keep the older files";
            continue;
        }
        failedForInodes = true;
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(": no free inodes."), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("as before"), std::string::npos) << r.err;
        for (const char* file : {"p0A.loc", "p0F.loc", "p0M.loc"})
            EXPECT_EQ(ReadBytes(dir / "out" / file), std::string("older ") + file);
    }
    EXPECT_TRUE(failedForInodes);
}

#else

TEST(ReplaceStep, ASignalAfterAnyFileOfAPopulationIsInPlaceWaitsUntilThePopulationIsWhole) {
    GTEST_SKIP() << "POSIX signals; Windows stops a run between files and puts the population back";
}

#endif

// The real quillmar-split started with `args`, and its exit status once it ends.
#if defined(_WIN32)
using RunningSplit = std::intptr_t;
RunningSplit StartSplit(const Lines& args) {
    const std::string exe = QUILLMAR_SPLIT_EXE;
    std::vector<std::wstring> wide{std::wstring(exe.begin(), exe.end())};
    for (const std::string& a : args)
        wide.push_back(L"\"" + std::wstring(a.begin(), a.end()) + L"\"");
    std::vector<const wchar_t*> argv;
    for (const std::wstring& w : wide)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    return _wspawnv(_P_NOWAIT, wide.front().c_str(), argv.data());
}
int ExitStatusOf(RunningSplit run) {
    int status = -1;
    return _cwait(&status, run, 0) == -1 ? -1 : status;
}
#else
using RunningSplit = pid_t;
RunningSplit StartSplit(const Lines& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<const char*> argv{"quillmar-split"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        execv(QUILLMAR_SPLIT_EXE, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    return pid;
}
int ExitStatusOf(RunningSplit run) {
    int status = 0;
    while (waitpid(run, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

// Four real runs at once into one folder, on masters whose populations have the same names: in every round,
// each population's three files come from one master, and every run succeeds.
TEST(ReplaceStep, FourRunsAtOnceLeaveEachPopulationsFilesFromOneMaster) {
    TempDir dir;
    const char* marks[] = {"MA", "MB", "MC", "MD"};
    for (const char* mark : marks)
        WriteBytes(dir / (std::string(mark) + ".loc"), MarkedMaster(mark, 6, 3000));
    fs::create_directory(dir / "out");
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<RunningSplit> runs;
        for (const char* mark : marks)
            runs.push_back(StartSplit(
                {"--quiet", "--output-dir", (dir / "out").string(), (dir / (std::string(mark) + ".loc")).string()}));
        for (const RunningSplit run : runs)
            EXPECT_EQ(ExitStatusOf(run), 0);
        for (const char* base : {"p0", "p1", "p2", "p3", "p4", "p5"}) {
            const auto file = [&](const char* suffix) { return dir / "out" / (std::string(base).append(suffix)); };
            const std::string a = MarkOf(ReadBytes(file("A.loc")));
            EXPECT_EQ(MarkOf(ReadBytes(file("F.loc"))), a) << base;
            EXPECT_EQ(MarkOf(ReadBytes(file("M.loc"))), a) << base;
        }
        EXPECT_EQ(TempDir::FilesIn(dir / "out").size(), 18u);
    }
}

} // namespace
} // namespace quillmar
