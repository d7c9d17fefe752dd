// SPDX-License-Identifier: GPL-2.0-or-later
// What the core's tests share: scratch folders, files as bytes, line ends, and hosts that record.
#pragma once

#include "MemoryHost.h"
#include "core/base/SplitError.h"
#include "core/lists/LineList.h"
#include "core/platform/Platform.h"
#include "core/run/SplitRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }
    // A name given as text is read as output file names are made from a base name's bytes: UTF-8 on Windows.
    std::filesystem::path operator/(const std::string& name) const { return m_path / PathFromName(name); }
    std::filesystem::path operator/(const char* name) const { return m_path / PathFromName(name); }

    // The names of the files in the folder, sorted; in UTF-8 on Windows.
    std::vector<std::string> Files() const { return FilesIn(m_path); }
    static std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::u8string name = e.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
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

// Splits the master file at `master` with `host`: the message the run failed with, "" when it succeeded.
inline std::string SplitFile(const std::filesystem::path& master, SplitHost& host) {
    try {
        RunSplit(master, host);
    } catch (const SplitError& e) {
        return e.what();
    }
    return "";
}

// Writes `master` into `dir` as `name` and splits it with `host`: the message the run failed with, "" when it
// succeeded.
inline std::string SplitMaster(const TempDir& dir, const std::string& master, SplitHost& host,
                               const std::string& name = "master.loc") {
    WriteBytes(dir / name, master);
    return SplitFile(dir / name, host);
}

// A master file with one problem of every kind the report finds, and a clean second population.
inline const std::string kProblemsMaster =
    CrLf({"name = pop-bad", "nind = 3", "popt = CP", "nloc = 5", "B1 <abxaa> aa ab ab", "B2 <abxaa> aa ab",
          "B3 <abxab> aa xx bb", "B1 <aaxab> aa ab ab", "B5 <zzxzz> a b c", "B6 <lmxll> {0-} ll lm ll",
          "B7 <abxcd> ac uu --", "name = pop-good", "nind = 1", "B1 <abxaa> ab"});

// Standard output (the process's descriptor 1) sent to a file while `body` runs; what was written there.
inline std::string StandardOutputOf(const std::filesystem::path& file, const std::string& before,
                                    const std::function<void()>& body) {
    std::fflush(stdout);
    WriteBytes(file, before);
#if defined(_WIN32)
    const int saved = _dup(1);
    const int into = _wopen(file.c_str(), _O_WRONLY | _O_APPEND | _O_BINARY);
    _dup2(into, 1);
    _close(into);
    body();
    _dup2(saved, 1);
    _close(saved);
#else
    const int saved = dup(1);
    const int into = open(file.c_str(), O_WRONLY | O_APPEND);
    dup2(into, 1);
    close(into);
    body();
    dup2(saved, 1);
    close(saved);
#endif
    return ReadBytes(file);
}

// The tests' name for the in-memory front end.
using RecordingHost = MemoryHost;

} // namespace quillmar::test
