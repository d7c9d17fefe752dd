// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "LineList.h"
#include "SplitCommand.h"
#include "SplitRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace quillmar::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        m_path =
            std::filesystem::temp_directory_path() / ("quillmar-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    // The names of the files in the folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Joins lines, each followed by CR LF, as every output file is written.
inline std::string CrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// `quillmar-split` run in-process, with its exit status and what it printed.
struct CommandResult {
    int status;
    std::string out, err;
};

inline CommandResult Command(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"quillmar-split"};
    for (const auto& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = RunSplitCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// A front end made of in-memory lists that records what the run asked of it, in order.
class RecordingHost : public SplitHost {
public:
    LineList& AListBox() override { return A; }
    LineList& FListBox() override { return F; }
    LineList& MListBox() override { return M; }
    LineList& log() override { return Log; }
    bool AllowInspection() override { return allowInspection; }
    bool SplitOnly() override { return splitOnly; }
    void Repaint(LineList& list) override { events.push_back("repaint " + NameOf(list)); }
    void Information(std::string_view message) override { events.push_back("info " + std::string(message)); }

    std::string NameOf(const LineList& list) const {
        if (&list == &A)
            return "A";
        if (&list == &F)
            return "F";
        if (&list == &M)
            return "M";
        return "log";
    }

    MemoryLineList A, F, M, Log;
    bool allowInspection = true;
    bool splitOnly = false;
    std::vector<std::string> events;
};

} // namespace quillmar::test
