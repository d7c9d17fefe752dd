// SPDX-License-Identifier: GPL-2.0-or-later
// Writes a synthetic bgzipped VCF of one CP family for benchmarks: two parents (P1 female, P2 male) and their
// progeny, GT:DP:GQ per sample, progeny drawn from the parents' genotypes, a few missing, phased and
// impossible calls, as a caller writes them.
//
//   quillmar-genvcf OUTPUT.vcf.gz SITES SAMPLES

#include <htslib/bgzf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// xorshift: fast and the same on every machine, so every run benchmarks the same bytes.
std::uint64_t g_state = 0x9E3779B97F4A7C15ULL;
std::uint64_t Next() {
    g_state ^= g_state << 13;
    g_state ^= g_state >> 7;
    g_state ^= g_state << 17;
    return g_state;
}
int Below(int n) {
    return static_cast<int>(Next() % static_cast<std::uint64_t>(n));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT.vcf.gz SITES SAMPLES\n", argv[0]);
        return 2;
    }
    const long sites = std::atol(argv[2]);
    const int samples = std::atoi(argv[3]);
    if (sites <= 0 || samples < 3) {
        std::fprintf(stderr, "%s: SITES must be positive and SAMPLES at least 3\n", argv[0]);
        return 2;
    }
    BGZF* out = bgzf_open(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::string text = "##fileformat=VCFv4.2\n##contig=<ID=chr1,length=1000000000>\n"
                       "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                       "##FORMAT=<ID=DP,Number=1,Type=Integer,Description=\"Read depth\">\n"
                       "##FORMAT=<ID=GQ,Number=1,Type=Integer,Description=\"Genotype quality\">\n"
                       "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tP1\tP2";
    for (int s = 2; s < samples; ++s)
        text.append("\tK").append(std::to_string(s - 1));
    text += '\n';
    const char* bases = "ACGT";
    bool ok = true;
    for (long i = 0; i < sites && ok; ++i) {
        // Parents: each allele 0 or 1, now and then 2 (a third allele).
        int p[4];
        for (int& a : p)
            a = Below(10) == 0 ? 2 : Below(2);
        const int alleles = (p[0] == 2 || p[1] == 2 || p[2] == 2 || p[3] == 2) ? 3 : 2;
        const int ref = Below(4);
        text.append("chr1\t").append(std::to_string(1000 + i * 10)).append("\t.\t");
        text += bases[ref];
        text += '\t';
        text += bases[(ref + 1) % 4];
        if (alleles == 3) {
            text += ',';
            text += bases[(ref + 2) % 4];
        }
        text.append("\t").append(std::to_string(100 + Below(9000))).append("\tPASS\t.\tGT:DP:GQ");
        for (int s = 0; s < samples; ++s) {
            int a, b;
            if (s < 2) {
                a = p[2 * s];
                b = p[2 * s + 1];
            } else {
                a = p[Below(2)];
                b = p[2 + Below(2)];
                if (Below(200) == 0)
                    b = Below(alleles); // a call the parents cannot give, now and then
            }
            text += '\t';
            if (Below(20) == 0) {
                text += "./.:0:.";
                continue;
            }
            text += std::to_string(a);
            text += Below(8) == 0 ? '|' : '/';
            text += std::to_string(b);
            text.append(1, ':').append(std::to_string(2 + Below(40))).append(1, ':').append(std::to_string(Below(100)));
        }
        text += '\n';
        if (text.size() > (1u << 20)) {
            ok = bgzf_write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            text.clear();
        }
    }
    ok = ok && bgzf_write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (bgzf_close(out) != 0 || !ok) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
