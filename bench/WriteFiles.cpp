// SPDX-License-Identifier: GPL-2.0-or-later
// The benchmarks' measure of writing a folder's files by hand: each file opened, written whole and closed.
//
// Reads every regular file of FROM into memory, then writes each of them into TO (which must exist) the plain
// way, open, write, close, and prints the seconds the writing took: what a run's files cost at the least,
// against which the split's cost per population is told.
//
//   quillmar-writefiles FROM TO

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FROM TO\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::filesystem::path(argv[2]) / entry.path().filename(),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [path, bytes] : files) {
        std::FILE* out = std::fopen(path.string().c_str(), "wb");
        if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
            std::fclose(out) != 0) {
            std::perror(path.string().c_str());
            return 1;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f\n", took.count());
    return 0;
}
