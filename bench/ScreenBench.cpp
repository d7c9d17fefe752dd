// SPDX-License-Identifier: GPL-2.0-or-later
// The benchmarks' timing of the checks of individuals and identical loci, and the same data for R/qtl.
//
//   quillmar-benchscreen MASTER time [compatible]   the checks of every population of MASTER, its loci already
//                                                    in memory: prints the seconds they take
//   quillmar-benchscreen MASTER codes STEM           writes each population's genotypes as R/qtl's comparisons
//                                                    see them (integers of the integrated file, NA missing) to
//                                                    STEM.N.bin, marker by marker, and prints "N LOCI INDIVIDUALS"
#include "core/base/Text.h"
#include "core/screening/GenotypeStore.h"
#include "core/screening/LocusBins.h"
#include "core/screening/LocusSlots.h"
#include "core/screening/PopulationScreen.h"
#include "core/types/SegregationTypes.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace quillmar;

// One population's locus lines, upper-cased.
using Population = std::vector<std::string>;

std::vector<Population> ReadMaster(const char* path) {
    std::vector<Population> populations;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("name", 0) == 0) {
            populations.emplace_back();
            continue;
        }
        if (populations.empty() || line.find('<') == std::string::npos || line[0] == ';')
            continue;
        UpperCaseInPlace(line.data(), line.data() + line.size());
        populations.back().push_back(std::move(line));
    }
    return populations;
}

// The genotype part, type and files of a locus line, as the report hands them to the checks.
struct Locus {
    std::string_view part;
    SegType type;
    std::uint8_t files;
};
Locus Split(std::string_view line) {
    const SegType type = Classify(SegregationTypeOf(line));
    std::string_view rest = line;
    CutToken(rest);
    CutToken(rest);
    const SegTypeRow& row = RowOf(type);
    const auto files = static_cast<std::uint8_t>(
        GenotypeStore::kIntegrated | (row.female ? GenotypeStore::kFemale : 0) | (row.male ? GenotypeStore::kMale : 0));
    return {rest, type, files};
}

int Time(const std::vector<Population>& populations, bool compatible) {
    ScreeningOptions options;
    options.enabled = true;
    options.compatibleBins = compatible;
    PopulationScreen screen;
    const auto start = std::chrono::steady_clock::now();
    std::size_t flagged = 0;
    for (const Population& population : populations) {
        screen.Reset(options, {});
        for (const std::string& line : population) {
            const Locus l = Split(line);
            screen.Locus(l.part, l.type, l.files, {});
        }
        const auto result = screen.Finish([](std::size_t i) { return std::to_string(i + 1); });
        flagged += result->selfs + result->offTypes + result->duplicates + result->bins[0].bins;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f\n", took.count());
    std::fprintf(stderr, "(findings %zu)\n", flagged);
    return 0;
}

int Codes(const std::vector<Population>& populations, const std::string& stem) {
    for (std::size_t p = 0; p < populations.size(); ++p) {
        const std::string name = stem + "." + std::to_string(p + 1) + ".bin";
        std::FILE* out = std::fopen(name.c_str(), "wb");
        if (out == nullptr) {
            std::perror(name.c_str());
            return 1;
        }
        std::size_t individuals = 0;
        LocusSlots genotypes;
        std::vector<std::int32_t> codes;
        for (const std::string& line : populations[p]) {
            const Locus l = Split(line);
            genotypes.Read(l.part, l.type, false);
            const auto slots = genotypes.Slots();
            if (individuals == 0)
                individuals = slots.size();
            const LocusBins::Meanings meaning = LocusBins::MeaningsOf(l.type, genotypes.Phase(), kIntegratedFile);
            codes.assign(individuals, INT_MIN); // R's NA
            for (std::size_t i = 0; i < individuals && i < slots.size(); ++i)
                if (meaning[slots[i]] != 0)
                    codes[i] = meaning[slots[i]];
            std::fwrite(codes.data(), sizeof codes[0], codes.size(), out);
        }
        std::fclose(out);
        std::printf("%zu %zu %zu\n", p + 1, populations[p].size(), individuals);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MASTER time [compatible] | MASTER codes STEM\n", argv[0]);
        return 2;
    }
    const std::vector<Population> populations = ReadMaster(argv[1]);
    const std::string what = argv[2];
    if (what == "time")
        return Time(populations, argc > 3 && std::string(argv[3]) == "compatible");
    if (what == "codes" && argc > 3)
        return Codes(populations, argv[3]);
    std::fprintf(stderr, "usage: %s MASTER time [compatible] | MASTER codes STEM\n", argv[0]);
    return 2;
}
