// SPDX-License-Identifier: GPL-2.0-or-later
// How far every two individuals of a population agree: the loci where both are called, and where they agree.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace quillmar {

// The agreement of every pair of a population's individuals, counted locus by locus as the loci come: for each
// pair, the loci where both have a genotype and those where the two are the same (R/qtl's comparegeno).
//
// The loci are gathered in tiles of 2048, as bit planes of each individual's values (two planes where a locus
// has no more than three values, three otherwise), and a full tile is compared for every pair at once: the
// planes of two individuals differ where they disagree, a missing genotype counting as a value of its own, and
// what that counts of missing genotypes is taken back out with the missing genotypes each individual has and
// each pair shares. The pairs sharing a missing genotype are counted from each locus's list of them, or, for a
// locus missing many, from a plane of them in the tile. Where the processor has three cores or more, the loci
// are handed over in batches to a thread of the object's own, which does all this while the caller goes on.
class PairwiseAgreement {
public:
    // No more individuals are compared: the counts of every pair would take 8 bytes each.
    static constexpr std::size_t kMostIndividuals = 4096;

    // The ways a tile can be compared, the portable one first; the others where the processor has them.
    enum class Kernel { Portable, Avx2, Avx512 };
    static std::vector<Kernel> KernelsHere();

    PairwiseAgreement();
    ~PairwiseAgreement();
    PairwiseAgreement(const PairwiseAgreement&) = delete;
    PairwiseAgreement& operator=(const PairwiseAgreement&) = delete;

    // Starts afresh for a population of `individuals`; with fewer than two or more than kMostIndividuals,
    // nothing is compared.
    void Reset(std::size_t individuals);
    bool Compares() const { return m_compares; }
    // Compares tiles with `kernel` from now on (one of KernelsHere(); the fastest is chosen by default).
    void UseKernel(Kernel kernel);
    // Compares on the caller's thread from the next Reset on, as where the processor has fewer cores.
    void CompareOnCallersThread() { m_threadAllowed = false; }

    // The next locus: the value of each individual's genotype (Reset's number of them), 0 for one not compared,
    // the others 1 to 7, equal where two individuals agree; `missing`, the individuals of value 0 in order, and
    // `most`, the largest value.
    void Locus(std::span<const std::uint8_t> values, std::span<const std::uint32_t> missing, std::uint8_t most);
    // After the last locus: compares what is left.
    void Finish();

    std::size_t Individuals() const { return m_n; }
    // After Finish, for two individuals a != b: the loci where both have a genotype, and where they agree.
    std::uint32_t Compared(std::size_t a, std::size_t b) const;
    std::uint32_t Agreeing(std::size_t a, std::size_t b) const;

    // Bytes held.
    std::size_t MemoryUse() const;

private:
    struct Tile;
    // Loci handed over to the thread: their values end to end, and their missing individuals.
    struct Batch {
        std::vector<std::uint8_t> values;
        std::vector<std::uint32_t> missing;
        std::vector<std::size_t> missingEnds;
        std::vector<std::uint8_t> most;
        std::size_t loci = 0;
    };
    std::size_t PairIndex(std::size_t a, std::size_t b) const { return a * (2 * m_n - a - 1) / 2 + (b - a - 1); }
    // The work of one locus, on whichever thread compares.
    void Add(const std::uint8_t* values, std::span<const std::uint32_t> missing, std::uint8_t most);
    void Transpose(Tile& tile);
    void Compare(Tile& tile);
    void StartThread();
    void HandOver();
    void WaitIdle();
    void Work();

    std::size_t m_n = 0;
    bool m_compares = false;
    Kernel m_kernel = Kernel::Portable;
    std::uint32_t m_loci = 0;
    std::vector<std::uint32_t> m_missing;     // loci where each individual has no value
    std::vector<std::uint32_t> m_differing;   // per pair: loci where the two values differ, missing included
    std::vector<std::uint32_t> m_bothMissing; // per pair: loci where neither has a value
    std::vector<Tile> m_tiles;                // by planes and whether a plane of missing genotypes is kept

    bool m_threadAllowed = true;
    bool m_threaded = false;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue; // batches handed over, oldest first
    std::vector<Batch> m_spare;
    Batch m_fill;
    bool m_busy = false;
    bool m_stop = false;
};

} // namespace quillmar
