// SPDX-License-Identifier: GPL-2.0-or-later
// Micro-benchmarks of the hot paths: cutting tokens, the joinmap split of each type, the line reader, the
// population report's check of a locus and the rows of its per-locus table.
#include "core/base/Text.h"
#include "core/formats/LocusSplit.h"
#include "core/reading/LineReader.h"
#include "core/report/LocusTable.h"
#include "core/report/PopulationReport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Times the work a split and the population report do per token, line and locus, on text built in
// memory, so no disk access enters the figures. LocusLine makes one line of two alternating codes;
// ReportLoci draws varied loci, which AddLoci hands to a ReportBuilder between its Reset and
// Finish. The lines are built before the timed loops, and the byte or item totals set after them
// turn time into throughput.
std::string LocusLine(const char* type, const char* a, const char* b, int individuals = 300) {
    std::string line = std::string("M123456 ") + type;
    // Individuals 0, 3, 6 and so on get b, the others a: 100 and 200 of the default 300.
    for (int i = 0; i < individuals; ++i)
        line += (i % 3) ? std::string(" ") + a : std::string(" ") + b;
    return line;
}

void BM_CutToken(benchmark::State& state) {
    const std::string line = LocusLine("<ABXCD>", "AC", "BD");
    for (auto _ : state) {
        // CutToken shortens the view it is given, so each pass needs a new view of the whole line.
        std::string_view rest = line;
        while (!rest.empty())
            benchmark::DoNotOptimize(quillmar::CutToken(rest));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_CutToken);

void BM_DivideLocusLine(benchmark::State& state, const char* type, const char* a, const char* b) {
    const std::string line = LocusLine(type, a, b);
    quillmar::LocusSplit split;
    for (auto _ : state) {
        quillmar::DivideLocusLine(line, split);
        benchmark::DoNotOptimize(split.integrated.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK_CAPTURE(BM_DivideLocusLine, abxaa, "<ABXAA>", "AA", "AB");
BENCHMARK_CAPTURE(BM_DivideLocusLine, abxab, "<ABXAB>", "AB", "BB");
BENCHMARK_CAPTURE(BM_DivideLocusLine, abxac, "<ABXAC>", "AC", "BA");
BENCHMARK_CAPTURE(BM_DivideLocusLine, abxcd, "<ABXCD>", "AC", "BD");

void BM_ReadSignificantLine(benchmark::State& state) {
    std::string data;
    // A line with its CR LF is 8 + 7 + 300 * 3 + 2 = 917 bytes, so the data passes 32 MiB by less
    // than one line.
    while (data.size() < (std::size_t{32} << 20))
        data += LocusLine("<abxcd>", "ac", "bd") + "\r\n";
    for (auto _ : state) {
        // Each iteration reads the data from its start through a new source; making the source is
        // kept out of the time, making the reader is not.
        state.PauseTiming();
        quillmar::StringByteSource source(data);
        state.ResumeTiming();
        quillmar::LineReader reader(source);
        std::string_view line;
        std::size_t n = 0;
        while (quillmar::ReadSignificantLine(reader, line))
            n += line.size();
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ReadSignificantLine)->Unit(benchmark::kMillisecond);

// Loci of 300 genotypes of the generator's mix of types, drawn the same way every time, a missing genotype in
// fifty: the report's input.
std::vector<std::string> ReportLoci(std::size_t count) {
    static const char* const kTypes[] = {"<ABXAA>", "<AAXAB>", "<ABXAB>", "<ABXAC>", "<ABXCD>"};
    // Four entries for every type let one index from 0 to 3 serve them all. Repeated codes set the
    // ratios: <ABXAA> gives AA and AB 1:1, and <ABXAB> gives AA, AB and BB 1:2:1.
    static const char* const kCodes[][4] = {
        {"AA", "AB", "AA", "AB"}, {"AA", "AB", "AA", "AB"}, {"AA", "AB", "BB", "AB"},
        {"AA", "AC", "BA", "BC"}, {"AC", "AD", "BC", "BD"},
    };
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<std::string> loci;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t t = next() % 5;
        std::string line = "M";
        line += std::to_string(i);
        line += ' ';
        line += kTypes[t];
        for (int g = 0; g < 300; ++g) {
            const std::uint64_t r = next();
            line += ' ';
            // One draw decides both: r = 196609 leaves 9 modulo 50, so it is not missing, and r >>
            // 16 is 3, which gives BD for <ABXCD>.
            line += r % 50 == 0 ? "--" : kCodes[t][(r >> 16) % 4];
        }
        loci.push_back(std::move(line));
    }
    return loci;
}

void AddLoci(quillmar::ReportBuilder& builder, const std::vector<std::string>& loci) {
    for (const std::string& locus : loci) {
        const std::string_view type = quillmar::SegregationTypeOf(locus);
        builder.Locus(locus, type, quillmar::Classify(type), true, true);
    }
}

// The report's check of each locus (counts, missing data, names, the test against critical values).
void BM_ReportLocus(benchmark::State& state) {
    // The library may call this function several times, and does so for both arguments; being
    // static, the loci are built once.
    static const std::vector<std::string> loci = ReportLoci(1000);
    std::size_t bytes = 0;
    for (const std::string& locus : loci)
        bytes += locus.size();
    quillmar::ReportBuilder builder;
    // Argument 0 measures the check without the per-locus details, argument 1 with them.
    builder.KeepDetails(state.range(0) != 0);
    for (auto _ : state) {
        builder.Reset("bench");
        AddLoci(builder, loci);
        benchmark::DoNotOptimize(builder.Finish().testedLoci);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReportLocus)->Arg(0)->Arg(1);

// The per-locus table's rows of a population of 100,000 loci (p-values and number formatting).
void BM_LocusTableRows(benchmark::State& state) {
    static const std::vector<std::string> loci = ReportLoci(100000);
    // Built once, before the timing. The details must be kept here, because the loop below reads
    // its rows through report.details.
    static const quillmar::PopulationReport report = [] {
        quillmar::ReportBuilder builder;
        builder.KeepDetails(true);
        builder.Reset("bench");
        AddLoci(builder, loci);
        return builder.Finish();
    }();
    std::string out;
    for (auto _ : state) {
        out.clear();
        // New for each pass and shared by its rows, so no pass starts with texts left by the one
        // before.
        quillmar::LocusTestTexts texts;
        report.details->ForEachLocus([&](const quillmar::PopulationDetails::Row& row) {
            quillmar::AppendLocusRow(out, report.baseName, row, &texts);
        });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * loci.size()));
}
BENCHMARK(BM_LocusTableRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
