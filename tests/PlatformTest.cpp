// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the calls that differ between systems.
//
// Every call that differs between systems, run directly: the branch this system compiles, and the portable
// helpers that every branch is built on. The same tests run on Windows, where they run the Windows branches.
#include "core/platform/Platform.h"
#include "TestSupport.h"
#include "core/files/FileFault.h"
#include "core/files/TemporaryFile.h"
#include "core/run/SplitRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <atomic>
#include <csignal>
#include <thread>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(_WIN32)
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#endif

namespace quillmar {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// A constant as well as the macro, so that an ordinary if can pick the expected result and both
// branches are still compiled on every system.
constexpr bool kWindows =
#if defined(_WIN32)
    true;
#else
    false;
#endif

// A scratch file holding `bytes`, left open where the writing ended.
std::FILE* ScratchHolding(const fs::path& path, const std::string& bytes) {
    // Scratch use gives a stream that can be written and read back, which the append tests need.
    // Null comes back when the file cannot be created, and the caller asserts on that.
    std::FILE* file = CreateNewFile(path, FileUse::Scratch);
    if (file != nullptr && !bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    // The flush moves the bytes from the stream's buffer into the file itself. A copy that works
    // below the stream would otherwise miss whatever is still buffered.
    if (file != nullptr)
        std::fflush(file);
    return file;
}

// Whether this folder's file system takes files without a name.
bool HasUnnamedFiles(const fs::path& folder) {
    // The probe tries the real call instead of asking for the file system's type. Null counts as
    // "no" whatever the reason, and closing the probe leaves nothing to remove, since it had no
    // name.
    std::FILE* probe = CreateUnnamedFile(folder);
    if (probe == nullptr)
        return false;
    std::fclose(probe);
    return true;
}

// One way of appending, with the name that failure messages show for it, so that all of them are
// held to the same expectations.
struct AppendCase {
    const char* name;
    // The source comes first and the target second. Both are open streams that stay open
    // afterwards: the test closes them itself.
    bool (*append)(std::FILE*, std::FILE*);
};

// The stream positions are set against the append on purpose. A copy that began at the source's
// current position would copy nothing, and one that wrote at the target's current position would
// overwrite the six bytes of the heading.
TEST(Platform, EveryAppendCopiesTheWholeSourceFromItsStartToTheEndOfTheTarget) {
    std::vector<AppendCase> appends = {{"AppendFileContents", &AppendFileContents},
                                       {"PortableAppend", &detail::PortableAppend}};
#if defined(__linux__)
    appends.push_back({"InKernelAppend", &detail::InKernelAppend});
#endif
    // Larger than the copy's one-megabyte buffer, and empty.
    std::string big;
    // Builds at least 3 MiB (3,145,728 bytes), so a copy through a one-megabyte buffer needs
    // several rounds. The running number makes every line different, so a block that is dropped,
    // repeated or out of order shows in the comparison.
    for (int i = 0; big.size() < (std::size_t{3} << 20); ++i)
        big.append("L").append(std::to_string(i)).append(" <ABXCD> AC BD\r\n");
    for (const AppendCase& a : appends) {
        for (const std::string& body : {big, std::string()}) {
            TempDir dir;
            // The source stands at its end, where its writer left it; the target at its start.
            std::FILE* from = ScratchHolding(dir / "body", body);
            std::FILE* to = CreateNewFile(dir / "out", FileUse::Write);
            ASSERT_NE(from, nullptr);
            ASSERT_NE(to, nullptr);
            std::fwrite("HEAD\r\n", 1, 6, to);
            // Besides moving to the start, the seek writes out the buffered heading, so the file
            // already holds six bytes when the append looks for its end.
            std::fseek(to, 0, SEEK_SET);
            EXPECT_TRUE(a.append(from, to)) << a.name;
            // The target is closed before it is read back, so that anything still in its buffer
            // has reached the file.
            std::fclose(to);
            std::fclose(from);
            EXPECT_EQ(ReadBytes(dir / "out"), "HEAD\r\n" + body) << a.name << " of " << body.size() << " bytes";
        }
    }
}

// A second handle reads what the first has written, while the first is still open for writing: named and
// (where the system has them) unnamed temporary files.
TEST(Platform, ASecondReaderReadsAFileWhileItIsWritten) {
    for (const TemporaryKind kind : {TemporaryKind::Named, TemporaryKind::Unnamed}) {
        TempDir dir;
        TemporaryFile temp;
        ASSERT_TRUE(temp.Create(dir.path(), FileUse::Reread, kind));
        ASSERT_TRUE(WriteAll(temp.File(), "first", 5));
        // Without this flush the first five bytes could still sit in the writer's buffer, where a
        // second handle cannot see them.
        ASSERT_EQ(std::fflush(temp.File()), 0);
        // The reader is opened between the two writes. It has to start at the first byte and also
        // see what is written after it was opened.
        std::FILE* reader = temp.OpenReader();
        ASSERT_NE(reader, nullptr) << (kind == TemporaryKind::Named ? "named" : "unnamed");
        ASSERT_TRUE(WriteAll(temp.File(), " second", 7));
        ASSERT_EQ(std::fflush(temp.File()), 0);
        StartWriteBack(temp.File()); // changes nothing of what is read
        char back[13] = {};
        // Twelve bytes are the 5 of "first" and the 7 of " second". The thirteenth element of the
        // array stays zero and ends the string for the comparison below.
        EXPECT_EQ(std::fread(back, 1, 12, reader), 12u);
        EXPECT_STREQ(back, "first second");
        // The reader is closed first, so the commit runs with no other handle open on the file.
        std::fclose(reader);
        bool writeFailed = false;
        ASSERT_TRUE(temp.Commit(dir / "out", writeFailed));
        EXPECT_EQ(ReadBytes(dir / "out"), "first second");
    }
}

// Once asked, a block of four megabytes or more comes from the system and goes back to it, even after a larger
// block was freed (which would otherwise raise the C library's threshold).
TEST(Platform, LargeBlocksGoBackToTheSystem) {
    ReturnLargeBlocksToTheSystem();
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) // the sanitizer's allocator is not the C library's
    // Kept in volatile pointers, so that the compiler keeps the allocations.
    char* volatile large = static_cast<char*>(std::malloc(std::size_t{64} << 20));
    std::free(large);
    // hblks counts the blocks the C library has mapped straight from the system. It is read after
    // the first block is freed, so the 8 MB block alone accounts for the change: one more while it
    // is held, and the old count again once it is freed.
    const std::size_t before = mallinfo2().hblks;
    char* volatile block = static_cast<char*>(std::malloc(std::size_t{8} << 20));
    EXPECT_EQ(mallinfo2().hblks, before + 1);
    std::free(block);
    EXPECT_EQ(mallinfo2().hblks, before);
#endif
}

TEST(Platform, CreateNewFileNeverOpensAFileThatIsThere) {
    for (const FileUse use : {FileUse::Write, FileUse::Scratch, FileUse::Reread}) {
        TempDir dir;
        WriteBytes(dir / "there", "older");
        // Cleared first, so that the EEXIST found below must come from this call and not from an
        // earlier one.
        errno = 0;
        EXPECT_EQ(CreateNewFile(dir / "there", use), nullptr);
        EXPECT_EQ(errno, EEXIST);
        // A refusal must also leave the contents alone: opening with truncation and failing
        // afterwards would lose the older file.
        EXPECT_EQ(ReadBytes(dir / "there"), "older");

        std::FILE* file = CreateNewFile(dir / "new", use);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite("abc", 1, 3, file), 3u);
        // Files made for plain writing are left out here, as reading back is asked of the two
        // other uses.
        if (use != FileUse::Write) {
            char back[4] = {};
            // C requires a seek or a flush between writing to a stream and reading from it. This
            // one also returns to the first byte.
            std::fseek(file, 0, SEEK_SET);
            EXPECT_EQ(std::fread(back, 1, 3, file), 3u);
            EXPECT_STREQ(back, "abc");
        }
        std::fclose(file);
        // Windows removes a scratch file when it is closed; elsewhere its owner does.
        if (use == FileUse::Scratch && kWindows)
            EXPECT_FALSE(fs::exists(dir / "new"));
        else
            EXPECT_EQ(ReadBytes(dir / "new"), "abc");
    }
#if !defined(_WIN32)
    // Nor one that a symbolic link would lead to.
    TempDir dir;
    // The link leads to a name that does not exist. A plain create would follow it and make
    // "ghost", so the test checks both the refusal and that nothing appeared there.
    fs::create_symlink(dir / "ghost", dir / "link");
    EXPECT_EQ(CreateNewFile(dir / "link"), nullptr);
    EXPECT_FALSE(fs::exists(dir / "ghost"));
#endif
}

TEST(Platform, AnUnnamedFileAppearsOnlyWhenItIsNamed) {
    TempDir dir;
    errno = 0;
    std::FILE* file = CreateUnnamedFile(dir.path());
#if defined(__linux__)
    // Linux as a system has such files, but not every file system on it does. The test is then
    // skipped, not failed, and the message carries the reason from errno.
    if (file == nullptr)
        GTEST_SKIP() << "this file system has no files without a name (errno " << errno << ")";
    ASSERT_EQ(std::fwrite("complete", 1, 8, file), 8u);
    std::fflush(file);
    // Eight bytes are already in the file, yet the folder lists nothing. A run that ends here
    // would leave no partial file behind.
    EXPECT_TRUE(dir.Files().empty());
    EXPECT_TRUE(NameUnnamedFile(file, dir / "named"));
    errno = 0;
    // Naming does not replace: a name already taken, here by the same file, gives EEXIST. Code
    // that wants to replace a file has to take another step.
    EXPECT_FALSE(NameUnnamedFile(file, dir / "named"));
    EXPECT_EQ(errno, EEXIST);
    std::fclose(file);
    EXPECT_EQ(ReadBytes(dir / "named"), "complete");
    // One given up leaves nothing.
    std::FILE* dropped = CreateUnnamedFile(dir.path(), FileUse::Scratch);
    // This file is closed without having been given a name, so the listing after it must still
    // show just "named".
    ASSERT_NE(dropped, nullptr);
    std::fwrite("x", 1, 1, dropped);
    std::fclose(dropped);
    EXPECT_EQ(dir.Files(), (Lines{"named"}));
#else
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(errno, ENOSYS);
    errno = 0;
    // Where unnamed files do not exist, the call reports ENOSYS even for a null stream.
    EXPECT_FALSE(NameUnnamedFile(nullptr, dir / "named"));
    EXPECT_EQ(errno, ENOSYS);
    EXPECT_TRUE(dir.Files().empty());
#endif
}

TEST(Platform, ATemporaryFileReplacesItsTargetInOneStepOrLeavesNothing) {
    for (const TemporaryKind kind : {TemporaryKind::Unnamed, TemporaryKind::Named}) {
        TempDir dir;
        // Asking for an unnamed file is a wish: where the folder cannot hold one, Create still
        // succeeds with a named file. The expectations therefore depend on the probe as well as on
        // the kind asked for.
        const bool unnamed = kind == TemporaryKind::Unnamed && HasUnnamedFiles(dir.path());
        WriteBytes(dir / "out", "older");
        {
            // Each temporary file lives in a block of its own, so that its destructor has run
            // before the folder is examined.
            TemporaryFile temp;
            ASSERT_TRUE(temp.Create(dir.path(), FileUse::Write, kind));
            EXPECT_EQ(temp.HasName(), !unnamed);
            // The older "out" counts as one entry. A named temporary file makes it two, while an
            // unnamed one does not show.
            EXPECT_EQ(dir.Files().size(), unnamed ? 1u : 2u);
            ASSERT_TRUE(WriteAll(temp.File(), "new", 3));
            // Starts as true, so that the check below proves Commit sets it on success and does
            // not merely leave it alone.
            bool writeFailed = true;
            EXPECT_TRUE(temp.Commit(dir / "out", writeFailed));
            EXPECT_FALSE(writeFailed);
        }
        EXPECT_EQ(ReadBytes(dir / "out"), "new");
        // To a name not yet taken.
        {
            TemporaryFile temp;
            ASSERT_TRUE(temp.Create(dir.path(), FileUse::Write, kind));
            ASSERT_TRUE(WriteAll(temp.File(), "fresh", 5));
            bool writeFailed = true;
            EXPECT_TRUE(temp.Commit(dir / "fresh", writeFailed));
        }
        EXPECT_EQ(ReadBytes(dir / "fresh"), "fresh");
        // Given up.
        {
            // No Commit follows. The destructor has to discard the file, and the listing at the
            // end of the round would show it if it did not.
            TemporaryFile temp;
            ASSERT_TRUE(temp.Create(dir.path(), FileUse::Scratch, kind));
            ASSERT_TRUE(WriteAll(temp.File(), "lost", 4));
        }
        // Onto a folder: refused, with nothing left.
        fs::create_directory(dir / "folder");
        WriteBytes(dir / "folder" / "keep", "x");
        {
            TemporaryFile temp;
            ASSERT_TRUE(temp.Create(dir.path(), FileUse::Write, kind));
            bool writeFailed = true;
            errno = 0;
            // The flag tells two failures apart: false here means the bytes were written well and
            // it was the target that was refused. The temporary file is closed and gone after a
            // failed commit, so the same object cannot simply commit again.
            EXPECT_FALSE(temp.Commit(dir / "folder", writeFailed));
            EXPECT_EQ(errno, EISDIR);
            EXPECT_FALSE(writeFailed);
            EXPECT_FALSE(temp.IsOpen());
        }
        EXPECT_EQ(dir.Files(), (Lines{"folder", "fresh", "out"}));
        EXPECT_EQ(ReadBytes(dir / "out"), "new");
    }
}

// The names sit in a table shared by the whole process with a fixed number of slots. A test that
// kept its slots would leave fewer for the code under test, so every slot taken here is given
// back.
TEST(Platform, RemoveTemporaryFilesRemovesTheRegisteredNamesOnly) {
    TempDir dir;
    WriteBytes(dir / "registered", "x");
    WriteBytes(dir / "withdrawn", "y");
    WriteBytes(dir / "other", "z");
    const int slot = RegisterTemporaryName(dir / "registered");
    const int withdrawn = RegisterTemporaryName(dir / "withdrawn");
    ASSERT_GE(slot, 0);
    ASSERT_GE(withdrawn, 0);
    // Withdrawn before the removal, as for a file that is finished and must stay. Its entry in the
    // listing below proves that the removal respects this.
    UnregisterTemporaryName(withdrawn);
    RemoveTemporaryFiles();
    UnregisterTemporaryName(slot);
    EXPECT_EQ(dir.Files(), (Lines{"other", "withdrawn"}));

    // A name too long for a slot, and names beyond the last free slot, are not kept; nothing breaks.
    EXPECT_EQ(RegisterTemporaryName(dir / std::string(5000, 'n')), -1);
    // The number of slots is not assumed, just that it is below 100: the last registration must be
    // turned down with -1, whichever one was the first to be refused.
    std::vector<int> slots;
    for (int i = 0; i < 100; ++i)
        slots.push_back(RegisterTemporaryName(dir / ("many" + std::to_string(i))));
    EXPECT_EQ(slots.back(), -1);
    // The list holds some -1 values from the refused registrations, so unregistering must accept
    // -1 and do nothing. Callers need not check before they give a slot back.
    for (const int s : slots)
        UnregisterTemporaryName(s);
    // A slot is free again after the loop above. No file called "again" exists, so the removal
    // that follows also covers a registered name with nothing behind it.
    const int again = RegisterTemporaryName(dir / "again");
    EXPECT_GE(again, 0);
    RemoveTemporaryFiles();
    UnregisterTemporaryName(again);
    EXPECT_EQ(dir.Files(), (Lines{"other", "withdrawn"}));

#if !defined(_WIN32)
    // A named temporary file in use is removed all the same (Windows keeps open files; there the run stops
    // and removes its own).
    TemporaryFile temp;
    ASSERT_TRUE(temp.Create(dir.path(), FileUse::Write, TemporaryKind::Named));
    // "other", "withdrawn" and the temporary file. The test registers nothing here: a named
    // temporary file enters itself in the table. Its destructor later finds the file already gone.
    EXPECT_EQ(dir.Files().size(), 3u);
    RemoveTemporaryFiles();
    EXPECT_EQ(dir.Files(), (Lines{"other", "withdrawn"}));
#endif
}

TEST(Platform, MoveIntoPlaceReplacesAFileOrALinkAndWaitsForAFileInUse) {
    TempDir dir;
    WriteBytes(dir / "from", "new");
    WriteBytes(dir / "to", "old");
    EXPECT_TRUE(MoveIntoPlace(dir / "from", dir / "to"));
    EXPECT_EQ(dir.Files(), (Lines{"to"}));
    EXPECT_EQ(ReadBytes(dir / "to"), "new");
#if !defined(_WIN32)
    WriteBytes(dir / "victim", "keep");
    fs::create_symlink(dir / "victim", dir / "link");
    WriteBytes(dir / "from", "replaces the link");
    // The move acts on the link itself. Had it followed the link, "victim" would now hold the new
    // text and the link would still be there.
    EXPECT_TRUE(MoveIntoPlace(dir / "from", dir / "link"));
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(ReadBytes(dir / "victim"), "keep");
#else
    // Another program holds the target open without leave to delete it: refused after about a second...
    WriteBytes(dir / "from", "newer");
    // Sharing is granted for reading but not for deleting, which makes Windows refuse to replace
    // the file while this handle is open.
    HANDLE held = CreateFileW((dir / "to").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    errno = 0;
    // A refused move must leave "from" where it is: the second attempt below moves the same file.
    EXPECT_FALSE(MoveIntoPlace(dir / "from", dir / "to"));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(ReadBytes(dir / "to"), "new");
    // ...and done when the program lets go within that second.
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CloseHandle(held);
    });
    // The handle is released after about 200 ms, well inside the waiting time, so a later try
    // succeeds. The thread is joined before the test goes on, as destroying a thread that is still
    // joinable ends the program.
    EXPECT_TRUE(MoveIntoPlace(dir / "from", dir / "to"));
    release.join();
    EXPECT_EQ(ReadBytes(dir / "to"), "newer");
#endif
}

// A scripted series of outcomes, so that the retry loop can be tested without a file that is
// really in use.
struct RetryCase {
    const char* what;
    int busyTimes; // EBUSY this many times, then `last`
    int last;
    int patienceMs;
    int result;
};

TEST(Platform, RetryWhileInUseTriesAgainOnlyWhileTheFileIsInUse) {
    const RetryCase cases[] = {
        {"success at once", 0, 0, 1000, 0},
        {"in use three times, then free", 3, 0, 1000, 0},
        {"in use, then another failure", 2, EACCES, 1000, EACCES},
        {"another failure at once", 0, ENOSPC, 1000, ENOSPC},
        {"in use for longer than the patience", 1000000, 0, 30, EBUSY},
    };
    for (const auto& c : cases) {
        int calls = 0;
        // The counter goes up with every call: with busyTimes 3, calls one to three return EBUSY
        // and the fourth returns the last value, so four calls are made. The pause between tries
        // is one millisecond to keep the test quick.
        const int result =
            detail::RetryWhileInUse([&] { return calls++ < c.busyTimes ? EBUSY : c.last; },
                                    std::chrono::milliseconds(c.patienceMs), std::chrono::milliseconds(1));
        EXPECT_EQ(result, c.result) << c.what;
        // When the patience runs out, the number of calls depends on the machine's timing, so just
        // one retry is asked for. In the other cases the count is exact, which also shows that no
        // try follows a success or a different error.
        if (c.busyTimes < 1000)
            EXPECT_EQ(calls, c.busyTimes + 1) << c.what;
        else
            EXPECT_GE(calls, 2) << c.what;
    }
}

TEST(Platform, KeepPermissionsCopiesTheTargetsBits) {
    TempDir dir;
    WriteBytes(dir / "target", "old");
    std::FILE* file = CreateNewFile(dir / "new");
    ASSERT_NE(file, nullptr);
    const fs::perms before = fs::status(dir / "new").permissions();
    // Owner read and write alone usually differs from what a new file gets, so a call that copied
    // nothing would be noticed.
    fs::permissions(dir / "target", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(KeepPermissions(file, dir / "target"));
    // Nothing there, or a folder: nothing to keep.
    fs::create_directory(dir / "folder");
    // These calls succeed and must not touch the bits copied above: the permissions are checked
    // after them, not before.
    EXPECT_TRUE(KeepPermissions(file, dir / "missing"));
    EXPECT_TRUE(KeepPermissions(file, dir / "folder"));
    std::fclose(file);
    if (kWindows)
        EXPECT_EQ(fs::status(dir / "new").permissions(), before); // only read-only, and never copied
    else
        EXPECT_EQ(fs::status(dir / "new").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

struct EntryCase {
    const char* what;
    std::string name;
    bool exists, folder, readOnly;
};

TEST(Platform, InspectEntryTellsFilesFoldersAndProtectedFiles) {
    TempDir dir;
    WriteBytes(dir / "file", "x");
    WriteBytes(dir / "protected", "x");
    fs::create_directory(dir / "folder");
    // All three write bits go, since one left over could still make the file count as writable.
    fs::permissions(dir / "protected", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::vector<EntryCase> cases = {
        {"nothing", "missing", false, false, false},
        {"a file", "file", true, false, false},
        {"a folder", "folder", true, true, false},
        {"a file without write permission bits", "protected", true, false, true},
    };
#if !defined(_WIN32)
    // The link itself is looked at: it is replaced, whatever it leads to.
    fs::create_symlink(dir / "protected", dir / "link");
    cases.push_back({"a link to a protected file", "link", true, false, false});
    fs::create_symlink(dir / "folder", dir / "folderlink");
    cases.push_back({"a link to a folder", "folderlink", true, false, false});
#endif
    for (const auto& c : cases) {
        const ExistingEntry e = InspectEntry(dir / c.name);
        EXPECT_EQ(e.exists, c.exists) << c.what;
        EXPECT_EQ(e.folder, c.folder) << c.what;
        EXPECT_EQ(e.readOnly, c.readOnly) << c.what;
    }
    // Write permission is given back so that the temporary folder can be removed: Windows does not
    // delete a read-only file.
    fs::permissions(dir / "protected", fs::perms::owner_write, fs::perm_options::add);
}

TEST(Platform, IdentityOfKnowsAFileUnderEveryName) {
    TempDir dir;
    WriteBytes(dir / "one", "1");
    WriteBytes(dir / "two", "2");
    fs::create_hard_link(dir / "one", dir / "also-one");
    const auto one = IdentityOf(dir / "one");
    // Checked first, because two empty results would also compare equal and the hard link test
    // would pass without proving anything.
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(IdentityOf(dir / "also-one"), one);
    EXPECT_NE(IdentityOf(dir / "two"), one);
    EXPECT_FALSE(IdentityOf(dir / "missing").has_value());
}

// A file opened briefly for reading holds nothing against other programs: while it is open another handle can
// write it and it can be renamed and removed, and its identity tells it from another file. (It is closed again
// at once: Windows replaces no open file, whatever its share modes.)
TEST(Platform, AFileOpenedBrieflyCanBeMovedAndRemovedMeanwhile) {
    TempDir dir;
    WriteBytes(dir / "shown", "lines");
    WriteBytes(dir / "other", "other");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenBrieflyForReading(dir / "shown"), &std::fclose);
    ASSERT_TRUE(file);
    const auto shown = IdentityOfOpen(file.get());
    ASSERT_TRUE(shown.has_value());
    {
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> again(OpenBrieflyForReading(dir / "shown"), &std::fclose);
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> other(OpenBrieflyForReading(dir / "other"), &std::fclose);
        ASSERT_TRUE(again && other);
        EXPECT_EQ(IdentityOfOpen(again.get()), shown);
        EXPECT_NE(IdentityOfOpen(other.get()), shown);
    }
    std::FILE* writer = std::fopen((dir / "shown").string().c_str(), "r+b");
    ASSERT_NE(writer, nullptr) << "another program could not write the file";
    std::fclose(writer);
    std::error_code ec;
    fs::rename(dir / "shown", dir / "moved", ec);
    EXPECT_FALSE(ec) << "rename: " << ec.message();
    char bytes[5] = {};
    EXPECT_EQ(std::fread(bytes, 1, 5, file.get()), 5u);
    EXPECT_EQ(std::string(bytes, 5), "lines");
    EXPECT_TRUE(fs::remove(dir / "moved", ec)) << "remove: " << ec.message();
    file.reset();
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"other"});
    EXPECT_EQ(OpenBrieflyForReading(dir / "missing"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(Platform, WritesFailBeyondTheInjectedLimitWithItsError) {
    TempDir dir;
    std::FILE* file = CreateNewFile(dir / "out");
    ASSERT_NE(file, nullptr);
    std::setvbuf(file, nullptr, _IONBF, 0);
    // The limit counts bytes across calls: the first write uses 8 of 10, so 2 of the next 5 still
    // fit. The call names no file, so it holds for other writes too and has to be switched off
    // again below.
    detail::FailWritesBeyond(10, ENOSPC);
    EXPECT_TRUE(WriteAll(file, "12345678", 8));
    errno = 0;
    // A partly written block counts as a failure as a whole, although "ab" has reached the file.
    EXPECT_FALSE(WriteAll(file, "abcde", 5));
    EXPECT_EQ(errno, ENOSPC);
    detail::FailWritesBeyond(0, 0);
    EXPECT_TRUE(WriteAll(file, "!", 1));
    std::fclose(file);
    // What fitted was written, as a full disk leaves it.
    EXPECT_EQ(ReadBytes(dir / "out"), "12345678ab!");
}

struct NameCase {
    const char* what;
    std::string bytes;
    std::u16string utf16;
    std::string utf8;
};

// A name that is not valid UTF-8 is read byte by byte as Latin-1. In the overlong case C0 AF
// becomes U+00C0 and U+00AF, which are C3 80 C2 AF in UTF-8. The same happens to encoded
// surrogates and to F4 90 80 80, which would be 0x110000, one past the last Unicode character.
TEST(Platform, NamesAreReadAsUtf8WithLatin1ForOtherBytes) {
    const NameCase cases[] = {
        {"ASCII", "apple1A.loc", u"apple1A.loc", "apple1A.loc"},
        {"UTF-8", "\xC3\xA4pfel", u"\u00E4pfel", "\xC3\xA4pfel"},
        {"Latin-1", "\xE4pfel", u"\u00E4pfel", "\xC3\xA4pfel"},
        {"three bytes", "\xE5\x8C\x97\xE4\xBA\xAC", u"\u5317\u4EAC", "\xE5\x8C\x97\xE4\xBA\xAC"},
        {"four bytes", "\xF0\x9F\x8D\x8E", u"\U0001F34E", "\xF0\x9F\x8D\x8E"},
        {"a sequence cut short", "a\xC3", u"a\u00C3", "a\xC3\x83"},
        {"an overlong form", "\xC0\xAF", u"\u00C0\u00AF", "\xC3\x80\xC2\xAF"},
        {"a surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u0080", "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"beyond Unicode", "\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"bytes that never start a character", "\xFF\xFE", u"\u00FF\u00FE", "\xC3\xBF\xC3\xBE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detail::Utf16FromName(c.bytes), c.utf16) << c.what;
        EXPECT_EQ(detail::Utf8FromName(c.bytes), c.utf8) << c.what;
        // The path this system uses.
#if defined(_WIN32)
        EXPECT_EQ(PathFromName(c.bytes).native(), std::wstring(c.utf16.begin(), c.utf16.end())) << c.what;
#elif defined(__linux__)
        // Linux takes names as plain bytes, so the path keeps them unchanged: the Latin-1 name
        // stays E4 here, while Utf8FromName turns it into C3 A4.
        EXPECT_EQ(PathFromName(c.bytes).native(), c.bytes) << c.what;
#else
        EXPECT_EQ(PathFromName(c.bytes).native(), c.utf8) << c.what;
#endif
    }
}

// What counts is the part before the first dot, in either case: "NUL.x.y" is reserved, "a.con" is
// not. COM and LPT need exactly one digit from 1 to 9 or a superscript such as C2 B9, so "com0",
// "COM10" and a bare "lpt" are ordinary names.
TEST(Platform, WindowsDeviceNamesAreKnownInEveryCase) {
    // clang-format off
    const std::pair<std::string, bool> cases[] = {
        {"con", true},      {"CON", true},       {"Con.txt", true},  {"nul", true},        {"NUL.x.y", true},
        {"aux", true},      {"prn", true},       {"com1", true},     {"COM9", true},       {"lpt1", true},
        {"LPT9.loc", true}, {"com\xC2\xB9", true}, {"LPT\xC2\xB3", true}, {"console", false}, {"con-x", false},
        {"com0", false},    {"COM10", false},    {"lpt", false},     {"xcon", false},      {"", false},
        {".con", false},    {"a.con", false},    {"com\xC2\xB4", false},
    };
    // clang-format on
    for (const auto& [name, reserved] : cases)
        EXPECT_EQ(IsWindowsDeviceName(name), reserved) << name;
}

// Two steps lead to the words a user sees: a Windows code becomes an errno value, and that becomes
// a phrase. A code the table does not know, such as 999999, becomes EIO, while 0 stays 0.
TEST(Platform, WindowsErrorsAndErrnoValuesInPlainWords) {
    // clang-format off
    const std::pair<unsigned long, int> windows[] = {
        {0, 0},        {2, ENOENT},   {3, ENOENT},        {4, EMFILE},  {5, EACCES}, {19, EROFS},
        {32, EBUSY},   {33, EBUSY},   {39, ENOSPC},       {112, ENOSPC}, {80, EEXIST}, {183, EEXIST},
        {206, ENAMETOOLONG}, {223, EFBIG}, {267, ENOTDIR}, {8, ENOMEM}, {1117, EIO}, {999999, EIO},
    };
    // clang-format on
    for (const auto& [code, error] : windows)
        EXPECT_EQ(detail::ErrnoFromWindowsError(code), error) << code;

    // Several errors may share a phrase. A value of 0, where a call failed without setting errno,
    // reads as a general I/O error, so a message does not end without a reason.
    std::vector<std::pair<int, std::string>> reasons = {
        {EACCES, "permission denied"},
        {EPERM, "permission denied"},
        {EROFS, "the disk is read-only"},
        {ENOSPC, "disk full"},
        {EFBIG, "file too large"},
        {ENAMETOOLONG, "name too long"},
        {EISDIR, "a folder of that name exists"},
        {EBUSY, "it is in use by another program"},
        {ENOENT, "the folder does not exist"},
        {EMFILE, "too many open files"},
        {ENOMEM, "out of memory"},
        {EIO, "I/O error 5"},
        {0, "I/O error 5"},
    };
#if defined(EDQUOT)
    // Not every system defines this error, so its row is added where it exists.
    reasons.push_back({EDQUOT, "disk quota exceeded"});
#endif
    for (const auto& [error, words] : reasons)
        EXPECT_EQ(FileFaultReason(error), words) << error;
    EXPECT_STREQ(CannotCreateFile("aA.loc", "disk full").what(), "Cannot create file aA.loc: disk full");
    EXPECT_STREQ(StreamWriteError("aA.loc", "disk full").what(), "Stream write error: aA.loc: disk full");
}

TEST(Platform, AnAbsoluteOutputFolderIsLeftAsItIs) {
    // The second path contains "..", which must survive: the comparison is made on the native
    // text, so tidying the path up would fail the test.
    std::vector<fs::path> absolute = {fs::temp_directory_path(), fs::temp_directory_path() / "a" / ".." / "b"};
#if defined(_WIN32)
    // After this prefix Windows takes a path literally, so even a harmless-looking rewrite could
    // make it name something else.
    absolute.push_back(fs::path(L"\\\\?\\Z:\\data\\out"));
    absolute.push_back(fs::path(L"\\\\server\\share\\out"));
#endif
    for (const fs::path& p : absolute) {
        EXPECT_EQ(OutputFolderFor({}, p).native(), p.native());
        // With no output folder given, the folder of the master file is used, again with its text
        // unchanged.
        EXPECT_EQ(OutputFolderFor(p / "master.loc", {}).native(), (p / "master.loc").parent_path().native());
    }
    // A relative one is taken from the current folder.
    EXPECT_EQ(OutputFolderFor({}, "out"), fs::current_path() / "out");

    // What Windows counts as absolute, tested on every system.
    // clang-format off
    const std::pair<std::u16string, bool> windows[] = {
        {u"C:\\data", true},      {u"z:/data", true},          {u"\\\\?\\Z:\\data", true},
        {u"\\\\server\\share", true}, {u"//server/share", true}, {u"\\\\.\\pipe", true},
        {u"C:data", false},         {u"\\data", false},        {u"data\\out", false},
        {u"", false},               {u"1:\\data", false},
    };
    // clang-format on
    for (const auto& [path, isAbsolute] : windows)
        EXPECT_EQ(detail::IsWindowsAbsolutePath(path), isAbsolute) << std::string(path.begin(), path.end());
}

// Two limits apply. A single name may have 255 characters, so 256 is too long even though the path
// has just 259 in all. The whole path must also stay below 260: two names of 200 make 3 + 200 + 1
// + 200 = 404. The literal prefix lifts the limit on the whole, and the same 404 characters behind
// it are accepted.
TEST(Platform, WindowsPathsTooLongForTheSystemAreKnown) {
    const std::u16string folder = u"C:\\"; // with 255 more, three short of the 260 limit
    const std::pair<std::u16string, bool> cases[] = {
        {folder + std::u16string(255, u'n'), false},
        {folder + std::u16string(256, u'n'), true},
        {folder + std::u16string(256, u'n') + u"\\x", true},
        {u"C:/" + std::u16string(256, u'n'), true},
        {folder + std::u16string(200, u'n') + u"\\" + std::u16string(200, u'n'), true}, // 260 or more in all
        {u"\\\\?\\" + folder + std::u16string(200, u'n') + u"\\" + std::u16string(200, u'n'), false},
        {folder + std::u16string(250, u'n'), false},
        {u"", false},
    };
    for (const auto& [path, tooLong] : cases)
        EXPECT_EQ(detail::IsWindowsPathTooLong(path), tooLong) << path.size();
}

// One holder at a time, across handles (a process each, as other runs are): a second one waits until the first
// lets go, and nothing is left in the folder afterwards.
TEST(Platform, AFolderLockHasOneHolderAtATimeAndLeavesNothingBehind) {
    TempDir dir;
    const std::intptr_t first = LockFolder(dir.path());
    ASSERT_NE(first, -1) << errno;
    std::atomic<bool> second{false};
    std::thread waiter([&] {
        const std::intptr_t lock = LockFolder(dir.path());
        second = true;
        UnlockFolder(lock);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(second) << "taken while held";
    UnlockFolder(first);
    waiter.join();
    EXPECT_TRUE(second);
    EXPECT_TRUE(dir.Files().empty());
    // A folder that is not there cannot be locked: the caller goes on without.
    EXPECT_EQ(LockFolder(dir / "missing"), -1);
}

// The chain of links is followed to its end, wherever that is; a loop is told; a link of the processes'
// (/dev/stdout leads to /proc/self/fd/1) is where following stops.
TEST(Platform, FinalTargetFollowsEveryLinkAndStopsAtTheProcessesOwn) {
    TempDir dir;
    WriteBytes(dir / "file", "x");
    bool throughProcesses = true;
    const std::optional<fs::path> itself = FinalTarget(dir / "file", throughProcesses);
    ASSERT_TRUE(itself.has_value());
    EXPECT_TRUE(IsAbsolutePath(*itself)) << *itself;
    EXPECT_EQ(IdentityOf(*itself), IdentityOf(dir / "file")) << *itself;
    EXPECT_FALSE(throughProcesses);
    // The standard library's following, on every system.
    const std::optional<fs::path> followed = detail::FollowLinks(dir / "file", throughProcesses);
    ASSERT_TRUE(followed.has_value());
    EXPECT_EQ(IdentityOf(*followed), IdentityOf(dir / "file"));
#if !defined(_WIN32)
    fs::create_directory(dir / "sub");
    fs::create_symlink("../file", dir / "sub" / "up");
    fs::create_symlink("sub/up", dir / "hop");
    fs::create_symlink("nowhere", dir / "dangling");
    fs::create_symlink("loop", dir / "loop");
    EXPECT_EQ(FinalTarget(dir / "hop", throughProcesses), fs::canonical(dir.path()) / "file");
    EXPECT_EQ(FinalTarget(dir / "dangling", throughProcesses), fs::canonical(dir.path()) / "nowhere");
    errno = 0;
    EXPECT_FALSE(FinalTarget(dir / "loop", throughProcesses).has_value());
    EXPECT_EQ(errno, ELOOP);
    if (fs::is_symlink(fs::symlink_status("/dev/stdout"))) {
        FinalTarget("/dev/stdout", throughProcesses);
        EXPECT_TRUE(throughProcesses);
    }
#endif
}

// A file opened in place is never made nor emptied: what is there is written after.
TEST(Platform, OpenInPlaceNeverMakesNorEmptiesAFile) {
    TempDir dir;
    errno = 0;
    EXPECT_EQ(OpenInPlace(dir / "missing"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(dir.Files().empty());
    WriteBytes(dir / "there", "first ");
    std::FILE* file = OpenInPlace(dir / "there");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(WriteAll(file, "then", 4));
    EXPECT_EQ(std::fclose(file), 0);
    EXPECT_EQ(ReadBytes(dir / "there"), "first then");
}

// A folder with room for files has inodes to spare (the tmpfs test of the command line runs out of them).
TEST(Platform, AFolderWithRoomHasFreeInodes) {
    TempDir dir;
    EXPECT_FALSE(NoFreeInodesIn(dir.path()));
    EXPECT_FALSE(NoFreeInodesIn(dir / "missing"));
}

// A second name of a file is the same file; a name that is taken is refused.
TEST(Platform, MakeSecondNameGivesAFileAnotherName) {
    TempDir dir;
    WriteBytes(dir / "one", "1");
    EXPECT_TRUE(MakeSecondName(dir / "one", dir / "two"));
    EXPECT_EQ(IdentityOf(dir / "two"), IdentityOf(dir / "one"));
    errno = 0;
    EXPECT_FALSE(MakeSecondName(dir / "one", dir / "two"));
    EXPECT_EQ(errno, EEXIST);
}

// A file's stamp changes when it is written; a pipe has none.
TEST(Platform, AStampTellsAFileWrittenSince) {
    TempDir dir;
    WriteBytes(dir / "vcf", "same size");
    fs::last_write_time(dir / "vcf", fs::last_write_time(dir / "vcf") - std::chrono::hours(1));
#if defined(_WIN32)
    // Opened sharing writes (OpenReadDescriptor keeps writers away on Windows).
    int fd = -1;
    _wsopen_s(&fd, (dir / "vcf").c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
#else
    const int fd = OpenReadDescriptor(dir / "vcf");
#endif
    ASSERT_GE(fd, 0);
    const std::optional<FileStamp> before = StampOf(fd);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->size, 9u);
    EXPECT_EQ(StampOf(fd), before);
    WriteBytes(dir / "vcf", "same-size");
    EXPECT_NE(StampOf(fd), before);
    CloseReadDescriptor(fd);
#if !defined(_WIN32)
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_FALSE(StampOf(fds[0]).has_value());
    close(fds[0]);
    close(fds[1]);
#endif
}

#if !defined(_WIN32)
// A termination signal during a held step waits for its end, nested steps too, then ends the process as it
// would have: with 128 + the signal, its clean-up done.
TEST(Platform, ASignalDuringAHeldStepEndsTheProcessWhenTheStepIsOver) {
    TempDir dir;
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGTERM, SIG_DFL);
        CleanUpOnTerminationSignals(&RemoveTemporaryFiles);
        TemporaryFile named;
        if (!named.Create(dir.path(), FileUse::Write, TemporaryKind::Named))
            _exit(2);
        HoldTermination();
        HoldTermination();
        raise(SIGTERM);
        WriteBytes(dir / "inner step went on", "");
        ReleaseTermination();
        WriteBytes(dir / "outer step went on", "");
        ReleaseTermination();
        _exit(3);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_EQ(dir.Files(), (Lines{"inner step went on", "outer step went on"})) << "the temporary file removed";
}
#endif

} // namespace
} // namespace quillmar
