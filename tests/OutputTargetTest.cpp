// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the one rule for what an output's name leads to: replaced, written through a link, or written in place.
//
// Names the user gives are written through a link to the file it names (the link stays a link), and a
// device, a FIFO or standard output is written in place, never replaced; names a run makes from a master
// refuse a device or a FIFO; Windows' device names and ':' are refused where they mean something else; a bare
// name is written from the current folder; a removed output folder is named.
#include "core/files/OutputTarget.h"
#include "ChildProcess.h"
#include "TestSupport.h"
#include "core/files/FileFault.h"
#include "core/files/OutputFile.h"
#include "core/files/TemporaryFile.h"

#include <gtest/gtest.h>

#include <functional>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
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

// Writes `bytes` to the name the user gave, as every such output is written; the failure's message, "" when
// none.
std::string WriteGiven(const fs::path& name, const std::string& bytes) {
    try {
        OutputFile out(name, name.filename().string(), {}, FileUse::Write, TargetRule::Given);
        out.Write(bytes);
        out.Commit();
    } catch (const SplitError& e) {
        return e.what();
    }
    return "";
}

TEST(OutputTargets, StandardOutputTakesWhatIsNamedMinus) {
    TempDir dir;
    EXPECT_EQ(test::StandardOutputOf(dir / "out", "log line\n", [] { EXPECT_EQ(WriteGiven("-", "the table\n"), ""); }),
              "log line\nthe table\n");
    EXPECT_EQ(dir.Files(), (Lines{"out"})) << "no file named -";
}

#if !defined(_WIN32)
bool IsCharacterDevice(const char* path) {
    struct stat st {};
    return lstat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// A user's link is written through to the file it names, in that file's own folder; the link stays; what
// leads to no regular file is refused or written in place. Nothing is left beside either.
TEST(OutputTargets, ALinkTheUserNamesIsWrittenThroughAndStaysALink) {
    struct Case {
        const char* what;
        std::string target; // the link's target, relative to the link's folder; "" for a link to a link
        std::string message;
        std::string written; // the file, under "elsewhere", that holds the bytes afterwards
    } cases[] = {
        {"a link to a file", "../elsewhere/t.tsv", "", "t.tsv"},
        {"a link to a file not there yet", "../elsewhere/new.tsv", "", "new.tsv"},
        {"a link to a link to a file", "", "", "t.tsv"},
        {"a link to a folder", "../elsewhere", "Cannot create file link.tsv: a folder of that name exists", ""},
        {"a link to itself", "link.tsv",
         "Cannot create file link.tsv: it is a symbolic link that cannot be "
         "followed (too many symbolic links)",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir root;
        fs::create_directory(root / "here");
        fs::create_directory(root / "elsewhere");
        WriteBytes(root / "elsewhere" / "t.tsv", "older");
        if (c.target.empty()) {
            fs::create_symlink("../elsewhere/t.tsv", root / "here" / "hop");
            fs::create_symlink("hop", root / "here" / "link.tsv");
        } else {
            fs::create_symlink(c.target, root / "here" / "link.tsv");
        }
        EXPECT_EQ(WriteGiven(root / "here" / "link.tsv", "new bytes"), c.message);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root / "here" / "link.tsv")));
        const Lines here = TempDir::FilesIn(root / "here");
        EXPECT_EQ(here, (c.target.empty() ? Lines{"hop", "link.tsv"} : Lines{"link.tsv"}));
        if (c.written.empty()) {
            EXPECT_EQ(TempDir::FilesIn(root / "elsewhere"), (Lines{"t.tsv"}));
            EXPECT_EQ(ReadBytes(root / "elsewhere" / "t.tsv"), "older");
            continue;
        }
        EXPECT_EQ(ReadBytes(root / "elsewhere" / c.written), "new bytes");
        Lines expected{"t.tsv"};
        if (c.written != "t.tsv")
            expected.insert(expected.begin(), c.written);
        EXPECT_EQ(TempDir::FilesIn(root / "elsewhere"), expected);
    }
}

// A device, a FIFO, and the system's names for the process's own output are written in place: never replaced
// by a regular file, even as root (/dev/full and /dev/stdout stay what they are), and a FIFO is fed. A write
// that fails there says why.
TEST(OutputTargets, DevicesFifosAndTheProcessesOwnOutputAreWrittenInPlace) {
    TempDir dir;
    EXPECT_EQ(WriteGiven("/dev/null", "gone"), "");
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));
    EXPECT_EQ(WriteGiven("/dev/full", std::string(100000, 'x')), "Stream write error: full: disk full");
    EXPECT_TRUE(IsCharacterDevice("/dev/full"));
    fs::create_symlink("/dev/null", dir / "null-link");
    EXPECT_EQ(WriteGiven(dir / "null-link", "gone"), "");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "null-link")));

    // The reading end is opened first, without waiting for a writer, so that a FIFO that was replaced instead
    // of fed fails the test rather than leaving a reader waiting.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(WriteGiven(dir / "fifo", "through the FIFO"), "");
    char fed[64] = {};
    EXPECT_EQ(read(reader, fed, sizeof fed - 1), 16);
    close(reader);
    EXPECT_STREQ(fed, "through the FIFO");
    EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);

    // Standard output sent to a file: /dev/stdout and /proc/self/fd/1 write after what is there, through the
    // process's own descriptor, and the file stays the one standard output writes to.
    for (const char* name : {"/dev/stdout", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(
            test::StandardOutputOf(dir / "out", "log line\n", [&] { EXPECT_EQ(WriteGiven(name, "the table\n"), ""); }),
            "log line\nthe table\n");
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status("/dev/stdout")));
    }
    EXPECT_EQ(dir.Files(), (Lines{"fifo", "null-link", "out"}));
}

// Another user's link in a shared folder (as /tmp) leads where that user chose: refused, as another user's
// file there is, even where the file it leads to could be written.
TEST(OutputTargets, AnotherUsersLinkInASharedFolderIsRefused) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "another user's link needs root to make";
    TempDir shared, victim;
    fs::permissions(shared.path(), fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(victim.path(), fs::perms::all);
    WriteBytes(victim / "precious", "keep");
    fs::permissions(victim / "precious", fs::perms::all);
    fs::create_symlink(victim / "precious", shared / "t.tsv");
    const test::ChildResult r =
        test::RunInChild([&] { return WriteGiven(shared / "t.tsv", "new"); }, test::ChildLimits::AsNobody());
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.message, "Cannot create file t.tsv: it belongs to another user in a shared folder");
    EXPECT_EQ(ReadBytes(victim / "precious"), "keep");
    EXPECT_EQ(victim.Files(), (Lines{"precious"}));
}
#endif

// A name made from a master's contents never replaces a device or a FIFO standing at it, as it never follows
// a link there: the population is refused before anything of it is written.
TEST(OutputTargets, APopulationsFileNeverReplacesAFifo) {
#if defined(_WIN32)
    GTEST_SKIP() << "no FIFOs among Windows' files";
#else
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "cp1F.loc").c_str(), 0600), 0);
    test::RecordingHost host;
    EXPECT_EQ(test::SplitMaster(dir, CrLf({"name = pop-cp1", "nind = 1", "L1 <abxaa> ab"}), host),
              "Cannot create file cp1F.loc: it is a device or a FIFO, not a regular file");
    EXPECT_EQ(dir.Files(), (Lines{"cp1F.loc", "master.loc"}));
    EXPECT_EQ(fs::status(dir / "cp1F.loc").type(), fs::file_type::fifo);
#endif
}

// Windows' device names and names with ':' mean something else than a file there: a name the user gives so is
// refused with what it means, on Windows (here the rule itself, on every system).
TEST(OutputTargets, WindowsDeviceNamesAndColonsAreRefusedWithWhatTheyMean) {
    const std::pair<const char*, const char*> cases[] = {
        {"con.loc", "CON is a device name on Windows"},
        {"aux.tsv", "AUX is a device name on Windows"},
        {"NUL", "NUL is a device name on Windows"},
        {"out\\Com1.tsv", "COM1 is a device name on Windows"},
        {"a:b.loc", "a:b.loc holds ':', which names a drive or a stream on Windows"},
        {"C:\\data\\t.tsv", ""},
        {"data/console.tsv", ""},
        {"-", ""},
    };
    for (const auto& [name, fault] : cases)
        EXPECT_EQ(WindowsGivenNameFault(name), fault) << name;
    if (!kWindowsFileNames)
        return;
    // Refused before anything is made: "--dropped nul" fails before a master file is begun.
    TempDir dir;
    for (const char* name : {"con.loc", "NUL", "aux.tsv"})
        EXPECT_EQ(WriteGiven(dir / name, "x"),
                  std::string("Cannot create file ") + name + ": " + WindowsGivenNameFault(name))
            << name;
    EXPECT_EQ(WriteGiven("a:b.loc", "x"), "Cannot create file b.loc: a:b.loc holds ':', which names a drive or a "
                                          "stream on Windows");
    EXPECT_TRUE(dir.Files().empty());
}

// A bare name is written from the current folder, "." (never the empty folder name, which no system opens):
// its temporary file has no name where the file system has such files, and the leftovers of an earlier
// process there are found.
TEST(OutputTargets, ABareNameIsWrittenFromTheCurrentFolder) {
    EXPECT_EQ(FolderOf("m.loc"), fs::path("."));
    EXPECT_EQ(FolderOf("out/m.loc"), fs::path("out"));
    TempDir dir;
    const fs::path was = fs::current_path();
    fs::current_path(dir.path());
    bool unnamed = false;
    {
        OutputFile out("m.loc", "m.loc");
        out.Write("bytes");
        if (std::FILE* probe = CreateUnnamedFile(".")) {
            std::fclose(probe);
            unnamed = true;
            EXPECT_FALSE(out.HasTemporaryName());
        }
        out.Commit();
    }
    fs::current_path(was);
    EXPECT_EQ(dir.Files(), (Lines{"m.loc"}));
    EXPECT_EQ(ReadBytes(dir / "m.loc"), "bytes");
    if (!unnamed)
        GTEST_SKIP() << "this file system has no files without a name";
}

// A host that removes the output folder once the first population is written.
class FolderRemovingHost : public test::RecordingHost {
public:
    explicit FolderRemovingHost(fs::path folder) : m_folder(std::move(folder)) {
        report = true;
        outputFolder = m_folder;
    }
    void PopulationReported(const PopulationReport&) override { fs::remove_all(m_folder); }

private:
    fs::path m_folder;
};

// An output folder that is gone, before the run or during it, is named in the message.
TEST(OutputTargets, AnOutputFolderThatIsGoneIsNamed) {
    TempDir dir;
    WriteBytes(dir / "master.loc",
               CrLf({"name = pop-one", "nind = 1", "L1 <abxaa> ab", "name = pop-two", "nind = 1", "L1 <abxaa> ab"}));
    const fs::path out = dir / "out";
    const std::u8string shown = out.u8string();
    const std::string named = " the output folder " + std::string(shown.begin(), shown.end()) + " does not exist";
    test::RecordingHost before;
    before.outputFolder = out;
    std::string message;
    try {
        RunSplit(dir / "master.loc", before);
    } catch (const SplitError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Cannot create file oneA.loc:" + named);
    fs::create_directory(out);
    FolderRemovingHost during(out);
    message.clear();
    try {
        RunSplit(dir / "master.loc", during);
    } catch (const SplitError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Cannot create file twoA.loc:" + named);
    EXPECT_EQ(during.Log.Lines(), (Lines{"oneA.loc created", "oneM.loc created", "oneF.loc created"}));
}

} // namespace
} // namespace quillmar
