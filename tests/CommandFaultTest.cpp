// SPDX-License-Identifier: GPL-2.0-or-later
// The command line under faults of its own arguments and streams: a table that would land on a run's own
// output, a folder or a read-only file; a master that never ends a line, or that is standard input; standard
// output that cannot be written. Each ends with the exact message and writes nothing it should not.
#include "CommandSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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

const std::string kMaster = CrLf({"name = pop-apple1", "nind = 2", "popt = CP", "A1 <abxaa> aa ab"});

struct TableCase {
    const char* what;
    std::string table;   // in the test folder
    Lines options;       // before the table option
    std::string message; // after "quillmar-split: TABLE: "
};

// Every refusal comes before any FILE is read: the folder holds afterwards what it held before.
TEST(CommandFaults, AReportTableIsRefusedBeforeTheSplitWhereItWouldReplaceWhatItMustNot) {
    const TableCase cases[] = {
        {"an output file of the run", "apple1A.loc", {}, "it is an output file of MASTER"},
        {"the female file", "apple1F.loc", {}, "it is an output file of MASTER"},
        {"a folder", "tables", {}, "a folder of that name exists"},
        {"a read-only file", "loci.tsv", {}, "it is read-only"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string master = (dir / "master.loc").string();
        WriteBytes(master, kMaster);
        fs::create_directory(dir / "tables");
        WriteBytes(dir / "loci.tsv", "older table");
        fs::permissions(dir / "loci.tsv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::string table = (dir / c.table).string();
        Lines args = c.options;
        args.insert(args.end(), {"--report-table", table, master});
        const test::CommandResult r = test::Command(args);
        std::string message = c.message;
        if (const auto at = message.find("MASTER"); at != std::string::npos)
            message.replace(at, 6, master);
        const std::string shown = message.starts_with("it is an output") ? table : c.table;
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, "quillmar-split: " + table + ": Cannot create file " + shown + ": " + message + ".\n")
            << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(dir.Files(), (Lines{"loci.tsv", "master.loc", "tables"})) << c.what;
        EXPECT_EQ(ReadBytes(dir / "loci.tsv"), "older table") << c.what;
        fs::permissions(dir / "loci.tsv", fs::perms::owner_write, fs::perm_options::add);
    }
    // Only the integrated file is an output of a split-only run; a check writes none.
    for (const Lines& options : {Lines{"--split-only"}, Lines{"--check"}}) {
        TempDir dir;
        WriteBytes(dir / "master.loc", kMaster);
        const test::CommandResult r = test::Command(
            {options[0], "--report-table", (dir / "apple1F.loc").string(), (dir / "master.loc").string()});
        EXPECT_EQ(r.status, 0) << options[0] << r.err;
        EXPECT_TRUE(ReadBytes(dir / "apple1F.loc").starts_with("population\tlocus\t")) << options[0];
    }
}

// A file that never ends a line (here a FIFO fed text without line ends that never stops) fails at the longest
// line, with the line's number, instead of taking all memory. A device of NUL bytes that never ends is no text,
// and is refused at its first bytes.
TEST(CommandFaults, AMasterWithoutLineEndsFailsAtTheLongestLine) {
#if defined(_WIN32)
    GTEST_SKIP() << "no FIFO and no /dev/zero";
#else
    TempDir dir;
    const test::CommandResult zero = test::Command({"--output-dir", dir.path().string(), "/dev/zero"});
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.err, "quillmar-split: /dev/zero: not a text file.\n");
    const fs::path fifo = dir / "endless.loc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The writer ends by SIGPIPE once the reader has given up.
    const pid_t writer = fork();
    if (writer == 0) {
        const int fd = open(fifo.c_str(), O_WRONLY);
        const std::string block(1 << 16, 'x');
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        _exit(0);
    }
    ASSERT_GT(writer, 0);
    const test::CommandResult r = test::Command({"--output-dir", dir.path().string(), fifo.string()});
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmar-split: " + fifo.string() + ":1: Line too long: no line end within 268435456 bytes.\n");
    EXPECT_EQ(dir.Files(), Lines{"endless.loc"});
#endif
}

#if !defined(_WIN32)
struct Outcome {
    int status = -1;
    std::string err;
};

// A started quillmar-split: its process and the reading end of its standard error.
struct Started {
    pid_t pid = -1;
    int err = -1;
};

// Starts the real quillmar-split in `folder`, its standard input and output opened on `in` and `out`, SIGPIPE
// ignored when asked (as a shell's `trap '' PIPE` does).
Started StartExecutable(const Lines& args, const fs::path& folder, const char* in, const char* out,
                        bool ignorePipe = false, int outFd = -1) {
    int errPipe[2];
    if (pipe(errPipe) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int input = open(in, O_RDONLY);
        const int output = outFd >= 0 ? outFd : open(out, O_WRONLY);
        if (input < 0 || output < 0 || chdir(folder.c_str()) != 0)
            _exit(125);
        dup2(input, 0);
        dup2(output, 1);
        dup2(errPipe[1], 2);
        close(errPipe[0]);
        signal(SIGPIPE, ignorePipe ? SIG_IGN : SIG_DFL);
        std::vector<const char*> argv{"quillmar-split"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        execv(QUILLMAR_SPLIT_EXE, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(errPipe[1]);
    return {pid, errPipe[0]};
}

// Waits for a started quillmar-split to end: its exit status and what it wrote to standard error.
Outcome Finish(const Started& started) {
    if (started.pid < 0)
        return {};
    Outcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = read(started.err, buffer, sizeof buffer)) > 0;)
        outcome.err.append(buffer, static_cast<std::size_t>(n));
    close(started.err);
    int status = 0;
    while (waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

Outcome RunExecutable(const Lines& args, const fs::path& folder, const char* in, const char* out,
                      bool ignorePipe = false, int outFd = -1) {
    return Finish(StartExecutable(args, folder, in, out, ignorePipe, outFd));
}
#endif

// Standard input as FILE is read once, and its files go to the current folder, never into /dev.
TEST(CommandFaults, StandardInputAsTheMasterWritesIntoTheCurrentFolder) {
#if defined(_WIN32)
    GTEST_SKIP() << "no /dev/stdin";
#else
    TempDir dir;
    WriteBytes(dir / "master.loc", kMaster);
    const Outcome r = RunExecutable({"/dev/stdin"}, dir.path(), (dir / "master.loc").c_str(), "/dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Files(), (Lines{"apple1A.loc", "apple1F.loc", "apple1M.loc", "master.loc"}));
    EXPECT_EQ(ReadBytes(dir / "apple1M.loc"), CrLf({"NAME = POP-APPLE1_M", "nloc=0", "NIND = 2", "POPT = CP"}));
#endif
}

// Errors writing standard output are errors: a full disk, and a reader gone away while SIGPIPE is ignored.
TEST(CommandFaults, StandardOutputThatCannotBeWrittenFailsTheCommand) {
#if defined(_WIN32)
    GTEST_SKIP() << "no /dev/full";
#else
    TempDir dir;
    WriteBytes(dir / "master.loc", kMaster);
    const std::string master = (dir / "master.loc").string();
    const Outcome full = RunExecutable({master}, dir.path(), "/dev/null", "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "quillmar-split: " + master + ": Cannot write to standard output: disk full.\n");
    int closed[2];
    ASSERT_EQ(pipe(closed), 0);
    close(closed[0]);
    const Outcome pipeGone = RunExecutable({master}, dir.path(), "/dev/null", nullptr, true, closed[1]);
    close(closed[1]);
    EXPECT_EQ(pipeGone.status, 1);
    EXPECT_EQ(pipeGone.err,
              "quillmar-split: " + master + ": Cannot write to standard output: the reading end is closed.\n");
    // Quiet, nothing goes to standard output, and nothing fails.
    EXPECT_EQ(RunExecutable({"--quiet", master}, dir.path(), "/dev/null", "/dev/full").status, 0);
    // The help and the version are the command's answer: lost, they fail it too.
    for (const char* answer : {"--help", "--version"}) {
        const Outcome lost = RunExecutable({answer}, dir.path(), "/dev/null", "/dev/full");
        EXPECT_EQ(lost.status, 1) << answer;
        EXPECT_EQ(lost.err, "quillmar-split: Cannot write to standard output: disk full.\n") << answer;
    }
#endif
}

// Two runs of one master into one folder at once, again and again: each replaces the files the other has just
// written, and the system gives the identities the other frees to new files. Neither run may take such a file
// for one of its own and call a population a duplicate; both succeed, and the files are the master's.
TEST(CommandFaults, TwoRunsOfOneMasterIntoOneFolderAtOnceBothSucceed) {
#if defined(_WIN32)
    GTEST_SKIP() << "needs two processes started with fork";
#else
    TempDir dir, expected;
    Lines lines;
    for (int p = 0; p < 60; ++p) {
        // Appended rather than added: g++ 12 warns falsely (-Wrestrict) on a literal plus a short string.
        const std::string name = std::string("q").append(std::to_string(p));
        lines.insert(lines.end(),
                     {std::string("name = pop-").append(name), "nind = 2", "popt = CP",
                      std::string(name).append("a <abxaa> aa ab"), std::string(name).append("b <aaxab> ab aa")});
    }
    WriteBytes(dir / "master.loc", CrLf(lines));
    WriteBytes(expected / "master.loc", CrLf(lines));
    ASSERT_EQ(RunExecutable({"--quiet", "master.loc"}, expected.path(), "/dev/null", "/dev/null").status, 0);
    for (int pair = 0; pair < 10; ++pair) {
        const Started first = StartExecutable({"--quiet", "master.loc"}, dir.path(), "/dev/null", "/dev/null");
        const Started second = StartExecutable({"--quiet", "master.loc"}, dir.path(), "/dev/null", "/dev/null");
        const Outcome a = Finish(first);
        const Outcome b = Finish(second);
        EXPECT_EQ(a.status, 0) << "pair " << pair << ": " << a.err;
        EXPECT_EQ(b.status, 0) << "pair " << pair << ": " << b.err;
    }
    ASSERT_EQ(dir.Files(), expected.Files());
    for (const std::string& name : expected.Files())
        EXPECT_EQ(ReadBytes(dir / name), ReadBytes(expected / name)) << name;
#endif
}

// The table named "-", /dev/stdout, a device, a FIFO or a link: written where the name leads, never replacing
// a device, a FIFO or a link by a regular file (as root this once replaced /dev/full and /dev/stdout). On
// standard output the table follows the log lines; a write that fails says why.
TEST(CommandFaults, ATableOnStandardOutputADeviceOrAFifoIsWrittenThereNeverReplacingIt) {
#if defined(_WIN32)
    GTEST_SKIP() << "no /dev, no FIFOs";
#else
    TempDir dir;
    WriteBytes(dir / "master.loc", kMaster);
    const std::string master = (dir / "master.loc").string();
    ASSERT_EQ(test::Command({"--quiet", "--report-table", (dir / "reference.tsv").string(), master}).status, 0);
    const std::string table = ReadBytes(dir / "reference.tsv");
    fs::remove(dir / "reference.tsv");
    const std::string log = "apple1A.loc created\napple1M.loc created\napple1F.loc created\n";
    for (const char* name : {"-", "/dev/stdout", "/proc/self/fd/1"}) {
        WriteBytes(dir / "out.txt", "");
        const Outcome r =
            RunExecutable({"--report-table", name, master}, dir.path(), "/dev/null", (dir / "out.txt").c_str());
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(ReadBytes(dir / "out.txt"), log + table) << name;
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status("/dev/stdout")));

    const Outcome null = RunExecutable({"--report-table", "/dev/null", master}, dir.path(), "/dev/null", "/dev/null");
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    const Outcome full = RunExecutable({"--report-table", "/dev/full", master}, dir.path(), "/dev/null", "/dev/null");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "quillmar-split: /dev/full: Stream write error: full: disk full.\n");
    EXPECT_EQ(fs::status("/dev/full").type(), fs::file_type::character);

    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(test::Command({"--quiet", "--report-table", (dir / "fifo").string(), master}).status, 0);
    std::string fed(4096, '\0');
    const ssize_t n = read(reader, fed.data(), fed.size());
    close(reader);
    fed.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(fed, table);
    EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);

    fs::create_directory(dir / "tables");
    WriteBytes(dir / "tables" / "t.tsv", "older table");
    fs::create_symlink("tables/t.tsv", dir / "latest.tsv");
    EXPECT_EQ(test::Command({"--quiet", "--report-table", (dir / "latest.tsv").string(), master}).status, 0);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "latest.tsv")));
    EXPECT_EQ(ReadBytes(dir / "tables" / "t.tsv"), table);
    EXPECT_EQ(TempDir::FilesIn(dir / "tables"), (Lines{"t.tsv"}));
    EXPECT_EQ(dir.Files(), (Lines{"apple1A.loc", "apple1F.loc", "apple1M.loc", "fifo", "latest.tsv", "master.loc",
                                  "out.txt", "tables"}));
#endif
}

} // namespace
} // namespace quillmar
