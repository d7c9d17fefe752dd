// SPDX-License-Identifier: GPL-2.0-or-later
// The benchmarks' generator of synthetic master files of a chosen size.
//
// Writes a synthetic master locus file of about the given size for benchmarks: three populations, 300
// individuals per locus, a realistic mix of segregation types with about one third multi-allelic, a few
// missing genotypes and comment lines, CR LF line ends. With TYPE (`abxcd`, say) every locus is of that type:
// as many individuals as make one line of SIZE_MB give a file of one long locus line.
//
//   quillmar-genmaster OUTPUT SIZE_MB [INDIVIDUALS] [POPULATIONS] [TYPE]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Type {
    const char* name;
    std::vector<const char*> codes;
    int weight;
};

// xorshift: fast and the same on every machine, so every run benchmarks the same bytes.
std::uint64_t g_state = 0x9E3779B97F4A7C15ULL;
std::uint64_t Next() {
    g_state ^= g_state << 13;
    g_state ^= g_state >> 7;
    g_state ^= g_state << 17;
    return g_state;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SIZE_MB [INDIVIDUALS] [POPULATIONS] [TYPE]\n", argv[0]);
        return 2;
    }
    const std::uint64_t target = std::strtoull(argv[2], nullptr, 10) * 1000000ULL;
    const long individuals = argc > 3 ? std::atol(argv[3]) : 300;
    const int populations = argc > 4 ? std::atoi(argv[4]) : 3;
    std::vector<Type> types = {
        {"<abxaa>", {"aa", "ab"}, 22},
        {"<aaxab>", {"aa", "ab"}, 22},
        {"<abxab>", {"aa", "ab", "bb"}, 22},
        {"<abxac>", {"aa", "ac", "ba", "bc"}, 17},
        {"<abxcd>", {"ac", "ad", "bc", "bd"}, 17},
    };
    if (argc > 5) {
        std::string only(1, '<');
        only.append(argv[5]).push_back('>');
        std::erase_if(types, [&](const Type& t) { return only != t.name; });
        if (types.empty()) {
            std::fprintf(stderr, "%s: no type %s\n", argv[0], only.c_str());
            return 2;
        }
    }
    int totalWeight = 0;
    for (const auto& t : types)
        totalWeight += t.weight;

    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::string line;
    std::uint64_t written = 0;
    const std::uint64_t perPopulation = target / static_cast<std::uint64_t>(populations);
    long locus = 0;
    for (int p = 1; p <= populations; ++p) {
        std::string header = "; synthetic population " + std::to_string(p) + "\r\nname = pop-bench" +
                             std::to_string(p) + "\r\nnind = " + std::to_string(individuals) +
                             "\r\npopt = CP\r\nnloc = 0\r\n\r\n";
        std::fwrite(header.data(), 1, header.size(), out);
        written += header.size();
        const std::uint64_t until = perPopulation * static_cast<std::uint64_t>(p);
        while (written < until) {
            int pick = static_cast<int>(Next() % static_cast<std::uint64_t>(totalWeight));
            std::size_t ti = 0;
            while (pick >= types[ti].weight)
                pick -= types[ti++].weight;
            const Type& t = types[ti];
            line.clear();
            line.push_back('m');
            line.append(std::to_string(++locus));
            line.push_back(' ');
            line.append(t.name);
            for (long i = 0; i < individuals; ++i) {
                const std::uint64_t r = Next();
                line += ' ';
                if (r % 50 == 0)
                    line += (ti >= 3) ? ((r >> 8) % 2 ? "ua" : "bu") : "--";
                else
                    line += t.codes[(r >> 16) % t.codes.size()];
            }
            line += "\r\n";
            std::fwrite(line.data(), 1, line.size(), out);
            written += line.size();
        }
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
