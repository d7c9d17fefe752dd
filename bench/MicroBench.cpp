// SPDX-License-Identifier: GPL-2.0-or-later
// Micro-benchmarks of the hot paths: cutting tokens, the joinmap split of each type, the line reader.
#include "core/reading/LineReader.h"
#include "core/formats/LocusSplit.h"
#include "core/base/Text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string LocusLine(const char* type, const char* a, const char* b, int individuals = 300) {
    std::string line = std::string("M123456 ") + type;
    for (int i = 0; i < individuals; ++i)
        line += (i % 3) ? std::string(" ") + a : std::string(" ") + b;
    return line;
}

void BM_CutToken(benchmark::State& state) {
    const std::string line = LocusLine("<ABXCD>", "AC", "BD");
    for (auto _ : state) {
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
    while (data.size() < (std::size_t{32} << 20))
        data += LocusLine("<abxcd>", "ac", "bd") + "\r\n";
    for (auto _ : state) {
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

} // namespace

BENCHMARK_MAIN();
