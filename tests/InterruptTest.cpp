// SPDX-License-Identifier: GPL-2.0-or-later
// Tests that an interrupted quillmar-split leaves nothing behind.
//
// An interrupted quillmar-split leaves nothing behind: a real child run of a master file of some tens of
// megabytes is interrupted with each signal, and its folder then holds the master file and complete output
// files (each the new one or the older one), nothing else.
#include "CommandSupport.h"
#include "Interrupts.h"
#include "TestSupport.h"
#include "core/files/OutputFile.h"
#include "core/files/TemporaryFile.h"
#include "core/lists/StreamingLineList.h"
#include "core/platform/Platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>

#if !defined(_WIN32)
#include <fcntl.h>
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

int Command(const std::vector<std::string>& args) {
    return test::Command(args).status;
}

// What the Windows console handler does: it asks the run to stop, and the command ends with 128 + SIGINT
// once the run has removed its temporary files.
TEST(Interrupts, AStopRequestEndsTheCommandWith128PlusTheSignalAndLeavesNothing) {
    TempDir dir;
    WriteBytes(dir / "master.loc", CrLf({"name = pop-a", "l <abxaa> ab"}));
    WriteBytes(dir / "second.loc", CrLf({"name = pop-b", "l <abxaa> ab"}));
    detail::RequestInterrupt(SIGINT);
    const int status = Command({"--quiet", (dir / "master.loc").string(), (dir / "second.loc").string()});
    detail::RequestInterrupt(0);
    EXPECT_EQ(status, 128 + SIGINT);
    EXPECT_EQ(dir.Files(), (Lines{"master.loc", "second.loc"}));
    // Withdrawn, the command runs as ever.
    EXPECT_EQ(Command({"--quiet", (dir / "master.loc").string()}), 0);
    EXPECT_EQ(dir.Files(), (Lines{"aA.loc", "aF.loc", "aM.loc", "master.loc", "second.loc"}));
}

#if defined(_WIN32)

TEST(Interrupts, CtrlCAndCtrlBreakAskTheRunToStop) {
    for (const unsigned long event : {0ul /* CTRL_C_EVENT */, 1ul /* CTRL_BREAK_EVENT */}) {
        EXPECT_TRUE(detail::OnConsoleEvent(event)) << event;
        EXPECT_EQ(InterruptSignal(), SIGINT) << event;
        detail::RequestInterrupt(0);
    }
    EXPECT_FALSE(detail::OnConsoleEvent(1000));
    EXPECT_EQ(InterruptSignal(), 0);
}

TEST(Interrupts, SignalsEndARealRunWithoutLeavingFiles) {
    GTEST_SKIP() << "POSIX signals; Windows stops the run between lines (see the tests above)";
}

#else

// A master file of about 40 MB: 24 populations of some 1.7 MB each.
std::string LargeMaster() {
    std::string genotypes;
    for (int i = 0; i < 200; ++i)
        genotypes += " ac bd";
    std::string master;
    master.reserve(std::size_t{42} << 20);
    for (int p = 0; p < 24; ++p) {
        master += "name = pop-p" + std::to_string(p) + "\r\nnind = 400\r\npopt = CP\r\n";
        for (int l = 0; l < 1400; ++l) {
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a chain of string additions here.
            master += 'L';
            master += std::to_string(l);
            master += " <abxcd>";
            master += genotypes;
            master += "\r\n";
        }
    }
    return master;
}

// The output files of a clean run, by name.
const std::map<std::string, std::string>& CleanOutputs(const std::string& master) {
    static std::map<std::string, std::string> outputs;
    if (outputs.empty()) {
        TempDir dir;
        WriteBytes(dir / "master.loc", master);
        EXPECT_EQ(Command({"--quiet", (dir / "master.loc").string()}), 0);
        for (const auto& name : dir.Files())
            if (name != "master.loc")
                outputs[name] = ReadBytes(dir / name);
    }
    return outputs;
}

// quillmar-split started on `master`, its standard output read through a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child Start(const fs::path& master, const std::vector<std::string>& options = {}, const fs::path& folder = {}) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(fds[0]);
        close(fds[1]);
        // The child starts as from a shell: every signal at its default, none blocked.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            signal(s, SIG_DFL);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        std::vector<const char*> argv{"quillmar-split"};
        for (const std::string& option : options)
            argv.push_back(option.c_str());
        argv.push_back(master.c_str());
        argv.push_back(nullptr);
        execv(QUILLMAR_SPLIT_EXE, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// The next line of the child's output; "" at its end.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1) {
        if (c == '\n')
            return line;
        line.push_back(c);
    }
    return line;
}

int Wait(const Child& child) {
    if (child.out >= 0) {
        char buffer[4096];
        while (read(child.out, buffer, sizeof buffer) > 0) {
        }
        close(child.out);
    }
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Every file in `dir` is the master file or a complete output file: the clean run's, or the older one.
void ExpectOnlyCompleteFiles(const TempDir& dir, const std::string& what,
                             const std::map<std::string, std::string>& clean,
                             const std::map<std::string, std::string>& older) {
    std::size_t complete = 0;
    for (const auto& name : dir.Files()) {
        if (name == "master.loc")
            continue;
        const auto c = clean.find(name);
        ASSERT_NE(c, clean.end()) << what << ": " << name << " is not an output file";
        const std::string bytes = ReadBytes(dir / name);
        const auto o = older.find(name);
        if (o != older.end() && bytes == o->second)
            continue;
        EXPECT_TRUE(bytes == c->second) << what << ": " << name << " is neither complete nor the older file";
        ++complete;
    }
    // The run was cut short: not every file is there and new.
    EXPECT_LT(complete, clean.size()) << what << ": the run was not interrupted";
}

struct SignalCase {
    int signal;
    const char* name;
};

TEST(Interrupts, SignalsEndARealRunWithoutLeavingFiles) {
    const std::string master = LargeMaster();
    const auto& clean = CleanOutputs(master);
    ASSERT_EQ(clean.size(), 72u);
    const SignalCase cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGPIPE, "SIGPIPE"}};
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "master.loc", master);
        // Older files, early and late in the run, are replaced through a fresh name of their own.
        const std::map<std::string, std::string> older = {
            {"p0M.loc", "older p0M"}, {"p1A.loc", "older p1A"}, {"p20F.loc", "older p20F"}};
        for (const auto& [name, bytes] : older)
            WriteBytes(dir / name, bytes);
        Child child = Start(dir / "master.loc");
        ASSERT_GT(child.pid, 0);
        EXPECT_EQ(ReadLine(child.out), "p0A.loc created") << c.name;
        if (c.signal == SIGPIPE) {
            // As when its reader goes away: the next log line meets a closed pipe.
            close(child.out);
            child.out = -1;
        } else {
            kill(child.pid, c.signal);
        }
        const int status = Wait(child);
        EXPECT_TRUE(WIFEXITED(status)) << c.name << ": status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << c.name;
        ExpectOnlyCompleteFiles(dir, c.name, clean, older);
    }
}

TEST(Interrupts, EvenSigkillLeavesNothingWhereTemporaryFilesHaveNoName) {
    TempDir probe;
    if (std::FILE* f = CreateUnnamedFile(probe.path())) {
        std::fclose(f);
    } else {
        GTEST_SKIP() << "this file system has no files without a name";
    }
    const std::string master = LargeMaster();
    const auto& clean = CleanOutputs(master);
    TempDir dir;
    WriteBytes(dir / "master.loc", master);
    Child child = Start(dir / "master.loc");
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(ReadLine(child.out), "p0A.loc created");
    kill(child.pid, SIGKILL);
    const int status = Wait(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ExpectOnlyCompleteFiles(dir, "SIGKILL", clean, {});
}

// Every output file there is already, and a per-locus table: each signal, and SIGKILL, leaves each file
// the older one or the complete new one, the table the older one, and nothing else. The table is named bare, as
// typed in the folder itself, so that its temporary file is made in that folder.
TEST(Interrupts, SignalsDuringReplacementsAndATableLeaveOlderOrCompleteFiles) {
    const std::string master = LargeMaster();
    const auto& clean = CleanOutputs(master);
    const SignalCase cases[] = {
        {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGPIPE, "SIGPIPE"}, {SIGKILL, "SIGKILL"}};
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "master.loc", master);
        std::map<std::string, std::string> older;
        for (const auto& [name, bytes] : clean)
            older[name] = "older " + name;
        older["loci.tsv"] = "older table";
        for (const auto& [name, bytes] : older)
            WriteBytes(dir / name, bytes);
        std::map<std::string, std::string> complete = clean;
        complete["loci.tsv"] = "never complete: the run is interrupted";
        Child child = Start(dir / "master.loc", {"--report-table", "loci.tsv"}, dir.path());
        ASSERT_GT(child.pid, 0);
        EXPECT_EQ(ReadLine(child.out), "p0A.loc created") << c.name;
        if (c.signal == SIGPIPE) {
            close(child.out);
            child.out = -1;
        } else {
            kill(child.pid, c.signal);
        }
        const int status = Wait(child);
        if (c.signal == SIGKILL) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            // Killed while a file had a second name (an older file kept aside, a new one on its way in place),
            // the process may leave it: what the next run in the folder removes first.
            RemoveLeftoverTemporaryFiles(dir.path(), fs::file_time_type::clock::now());
        } else {
            EXPECT_TRUE(WIFEXITED(status)) << c.name << ": status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << c.name;
        }
        ExpectOnlyCompleteFiles(dir, c.name, complete, older);
        EXPECT_EQ(ReadBytes(dir / "loci.tsv"), "older table") << c.name;
    }
}

// Where temporary files have names, the handlers remove them: a child with a named body file and a named
// output file, both half written, interrupts itself.
TEST(Interrupts, TheHandlersRemoveNamedTemporaryFiles) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        TempDir dir;
        WriteBytes(dir / "out.loc", "older");
        const pid_t pid = fork();
        if (pid == 0) {
            for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
                std::signal(s, SIG_DFL);
            InstallInterruptHandlers();
            const FileMethods named{TemporaryKind::Named, &AppendFileContents};
            StreamingLineList list(dir.path(), named);
            const std::string line(1000, 'x');
            for (int i = 0; i < 3000; ++i)
                list.Append(line);
            OutputFile out(dir / "out.loc", "out.loc", named);
            out.Write(std::string(std::size_t{3} << 20, 'y'));
            if (dir.Files().size() != 3)
                _exit(3); // the older file and the two temporary ones
            raise(signal);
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
}

#endif

} // namespace
} // namespace quillmar
