// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of file names across systems.
//
// File names across systems: a master file gives the same names on Linux and Windows (base names read as
// UTF-8, Latin-1 for other bytes), names Windows keeps for devices are refused everywhere, and a population
// whose file is, under another name, a file written earlier (a file system that ignores case, a hard link) is a
// duplicate.
#include "TestSupport.h"
#include "core/base/SplitError.h"
#include "core/files/WrittenFiles.h"
#include "core/platform/Platform.h"
#include "core/run/SplitRun.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::RecordingHost;
using test::SplitFile;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;
using NativeNames = std::vector<fs::path::string_type>;

// The names in a folder as this system spells them, sorted.
NativeNames NamesIn(const fs::path& folder) {
    NativeNames names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

// The names, each given as a base name's bytes, as this system spells them, sorted.
NativeNames Spelled(const Lines& names) {
    NativeNames out;
    for (const auto& n : names)
        out.push_back(PathFromName(n).native());
    std::sort(out.begin(), out.end());
    return out;
}

// A front end that shares the record of written files with other runs, as one command's runs do.
struct SharingHost : RecordingHost {
    WrittenFiles* shared = nullptr;
    WrittenFiles* Written() override { return shared; }
};

TEST(PlatformNames, BaseNamesOutsideAsciiGiveTheSameFileNamesOnEverySystem) {
    TempDir dir;
    // One name in UTF-8, one from a Windows export (byte E4 is "ä" in Windows-1252): both give UTF-8 names.
    WriteBytes(dir / "master.loc",
               CrLf({"name = pop-\xC3\xA4pfel", "l <abxaa> ab", "name = pop-\xE4rger", "m <abxaa> aa"}));
    RecordingHost host;
    host.allowInspection = false;
    ASSERT_EQ(SplitFile(dir / "master.loc", host), "");
    const Lines files = {"\xC3\xA4pfelA.loc", "\xC3\xA4pfelF.loc", "\xC3\xA4pfelM.loc", "\xC3\xA4rgerA.loc",
                         "\xC3\xA4rgerF.loc", "\xC3\xA4rgerM.loc", "master.loc"};
    EXPECT_EQ(NamesIn(dir.path()), Spelled(files));
#if defined(_WIN32)
    EXPECT_TRUE(fs::exists(dir.path() / L"\u00E4pfelA.loc"));
    EXPECT_TRUE(fs::exists(dir.path() / L"\u00E4rgerM.loc"));
#elif defined(__linux__)
    // Linux names are bytes: the UTF-8 bytes.
    EXPECT_TRUE(fs::exists(dir.path() / "\xC3\xA4pfelA.loc"));
    EXPECT_TRUE(fs::exists(dir.path() / "\xC3\xA4rgerM.loc"));
#endif
    EXPECT_EQ(ReadBytes(dir.path() / PathFromName("\xC3\xA4pfelA.loc")),
              CrLf({"NAME = POP-\xC3\xA4PFEL", "NLOC=1", "L <ABXAA> AB"}));
    // Log lines and messages name the files written.
    EXPECT_EQ(host.Log.Lines()[0], "\xC3\xA4pfelA.loc created");
    EXPECT_EQ(host.Log.Lines()[3], "\xC3\xA4rgerA.loc created");
}

struct DeviceCase {
    std::string nameLine;
    std::string message; // "" when written
    std::string base;    // of the files written
};

TEST(PlatformNames, DeviceNamesAreRefusedOnEverySystemBeforeAnythingOfThePopulationIsWritten) {
    const DeviceCase cases[] = {
        {"name = pop-Aux.backup", "Cannot create file aux.backupA.loc: AUX is a device name on Windows", ""},
        {"name = pop-COM1.x.y", "Cannot create file com1.x.yA.loc: COM1 is a device name on Windows", ""},
        {"name = pop-nul.", "Cannot create file nul.A.loc: NUL is a device name on Windows", ""},
        {"name = set-lpt9.a", "Cannot create file lpt9.aA.loc: LPT9 is a device name on Windows", ""},
        // The device names are the file names' stems: "conA.loc" is an ordinary name.
        {"name = pop-con", "", "con"},
        {"name = pop-NUL", "", "nul"},
        {"name = set-lpt9", "", "lpt9"},
        {"name = pop-console", "", "console"},
        {"name = pop-com10", "", "com10"},
        {"name = pop-x.con", "", "x.con"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "master.loc", CrLf({"name = first", "l <abxaa> ab", c.nameLine, "m <abxaa> aa"}));
        RecordingHost host;
        host.allowInspection = false;
        EXPECT_EQ(SplitFile(dir / "master.loc", host), c.message) << c.nameLine;
        Lines expected = {"firstA.loc", "firstF.loc", "firstM.loc", "master.loc"};
        if (!c.base.empty())
            expected.insert(expected.end(), {c.base + "A.loc", c.base + "F.loc", c.base + "M.loc"});
        EXPECT_EQ(NamesIn(dir.path()), Spelled(expected)) << c.nameLine;
    }
}

TEST(PlatformNames, AFileWrittenEarlierUnderAnotherNameIsADuplicate) {
    TempDir dir;
    WrittenFiles written;
    WriteBytes(dir / "first.loc", CrLf({"name = pop-x", "l <abxaa> ab"}));
    WriteBytes(dir / "second.loc", CrLf({"name = pop-y", "l <abxaa> aa"}));
    SharingHost first;
    first.shared = &written;
    first.allowInspection = false;
    ASSERT_EQ(SplitFile(dir / "first.loc", first), "");
    const std::string xM = ReadBytes(dir / "xM.loc");
    // Between two runs of one command, the male file of the second population becomes, under its own name,
    // the file the first run wrote.
    fs::create_hard_link(dir / "xM.loc", dir / "yM.loc");
    SharingHost second;
    second.shared = &written;
    second.allowInspection = false;
    EXPECT_EQ(SplitFile(dir / "second.loc", second), "Duplicate population name y");
    EXPECT_EQ(ReadBytes(dir / "xM.loc"), xM);
    EXPECT_EQ(NamesIn(dir.path()), Spelled({"first.loc", "second.loc", "xA.loc", "xF.loc", "xM.loc", "yM.loc"}));

    // A run of its own has written nothing there: the link is an older file like any other, and is replaced.
    SharingHost alone;
    alone.allowInspection = false;
    EXPECT_EQ(SplitFile(dir / "second.loc", alone), "");
    EXPECT_EQ(ReadBytes(dir / "xM.loc"), xM);
    EXPECT_EQ(ReadBytes(dir / "yA.loc"), CrLf({"NAME = POP-Y", "nloc=1", "L <ABXAA> AA"}));
}

TEST(PlatformNames, NamesThatDifferOnlyInCaseAreOneFileWhereTheFileSystemIgnoresCase) {
    TempDir dir;
    // Base names are lower-cased, but two lower-case letters can still share their capital: the Greek sigma
    // "σ" and the final sigma "ς" (both "Σ") are two names, and one file where the file system compares names
    // by their capitals. (Letters that differ only in case are one name: "Äpfel" and "äpfel" give "äpfel".)
    WriteBytes(dir / "master.loc",
               CrLf({"name = pop-\xCF\x83pfel", "l <abxaa> ab", "name = pop-\xCF\x82pfel", "m <abxaa> aa"}));
    WriteBytes(dir.path() / PathFromName("\xCF\x83probe"), "");
    const bool ignoresCase = fs::exists(dir.path() / PathFromName("\xCF\x82probe"));
    fs::remove(dir.path() / PathFromName("\xCF\x83probe"));
    RecordingHost host;
    host.allowInspection = false;
    const std::string message = SplitFile(dir / "master.loc", host);
    const std::string first = "\xCF\x83pfel", second = "\xCF\x82pfel";
    if (ignoresCase) {
        EXPECT_EQ(message, "Duplicate population name " + second);
        EXPECT_EQ(NamesIn(dir.path()), Spelled({first + "A.loc", first + "F.loc", first + "M.loc", "master.loc"}));
        EXPECT_EQ(ReadBytes(dir.path() / PathFromName(second + "A.loc")),
                  CrLf({"NAME = POP-\xCF\x83PFEL", "NLOC=1", "L <ABXAA> AB"}));
    } else {
        EXPECT_EQ(message, "");
        EXPECT_EQ(NamesIn(dir.path()).size(), 7u);
    }
    RecordingHost same;
    same.allowInspection = false;
    WriteBytes(dir / "master.loc",
               CrLf({"name = pop-\xC3\xA4pfel", "l <abxaa> ab", "name = pop-\xC3\x84pfel", "m <abxaa> aa"}));
    EXPECT_EQ(SplitFile(dir / "master.loc", same), "Duplicate population name \xC3\xA4pfel");
}

} // namespace
} // namespace quillmar
