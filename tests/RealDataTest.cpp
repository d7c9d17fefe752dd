// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Public locus files from real crosses (read in place, never copied into the repository).
#include "SplitRun.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillmar {
namespace {

using test::ReadBytes;
using test::RecordingHost;
using test::TempDir;

std::vector<std::filesystem::path> RealFiles() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir(QUILLMAR_REALDATA_DIR);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".loc")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Checks a written file: header lines, a count line equal to the number of locus lines, CR LF everywhere.
void CheckCounts(const std::filesystem::path& file, std::size_t headerLines) {
    const std::string bytes = ReadBytes(file);
    ASSERT_FALSE(bytes.empty()) << file;
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    ASSERT_GE(lines.size(), headerLines);
    const std::string count = lines[1];
    ASSERT_EQ(count.rfind("nloc=", 0), 0u) << file << ": " << count;
    EXPECT_EQ(std::stoul(count.substr(5)), lines.size() - headerLines) << file;
    for (std::size_t i = headerLines; i < lines.size(); ++i)
        ASSERT_NE(lines[i].find('<'), std::string::npos) << file << " line " << i;
}

TEST(RealData, FilesWithoutHeaderLinesWriteNothingAndSayWhy) {
    const auto files = RealFiles();
    if (files.empty())
        GTEST_SKIP() << "no real data beside the repository";
    for (const auto& file : files) {
        TempDir out;
        RecordingHost host;
        ASSERT_NO_THROW(RunSplit(file, host, out.path())) << file;
        EXPECT_TRUE(out.Files().empty()) << file;
        EXPECT_EQ(host.Log.Lines(), (std::vector<std::string>{"no population found in " + file.filename().string()}));
    }
}

TEST(RealData, WithAHeaderEveryFileSplitsAndItsCountsMatch) {
    const auto files = RealFiles();
    if (files.empty())
        GTEST_SKIP() << "no real data beside the repository";
    for (const auto& file : files) {
        TempDir out;
        const std::string body = ReadBytes(file);
        test::WriteBytes(out / "master.txt", "name = real\nnind = 0\npopt = CP\n" + body);
        RecordingHost host;
        host.allowInspection = false;
        ASSERT_NO_THROW(RunSplit(out / "master.txt", host)) << file;
        for (const char* f : {"realA.loc", "realF.loc", "realM.loc"})
            CheckCounts(out / f, 4);
        const std::size_t loci = static_cast<std::size_t>(std::count(body.begin(), body.end(), '<'));
        EXPECT_EQ(host.A.Count(), loci + 4) << file;
    }
}

} // namespace
} // namespace quillmar
