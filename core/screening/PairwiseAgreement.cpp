// SPDX-License-Identifier: GPL-2.0-or-later
// Counting the agreement of every pair of individuals tile by tile: the bit planes, and the kernels that compare
// them (portable, and with the vector instructions of x86-64 processors that have them).
#include "core/screening/PairwiseAgreement.h"

#include <algorithm>
#include <bit>
#include <system_error>
#include <type_traits>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QUILLMAR_X86_KERNELS 1
#endif

namespace quillmar {

namespace {

// A tile holds 2048 loci: 32 words of 64 bits a plane.
constexpr std::size_t kWords = 32;
constexpr std::size_t kGroup = 64;
// Loci are handed to the thread 256 at a time, and at most four batches wait.
constexpr std::size_t kBatch = 256;
constexpr std::size_t kMostWaiting = 4;

// How many planes a tile of each kind has: values, and missing genotypes where they are many.
constexpr unsigned PlanesOf(unsigned valuePlanes, bool dense) {
    return valuePlanes + (dense ? 1 : 0);
}

// Bit p of each of 64 bytes.
inline std::uint64_t BitsOf(const std::uint8_t* bytes, unsigned p) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < kGroup; ++k)
        word |= static_cast<std::uint64_t>((bytes[k] >> p) & 1u) << k;
    return word;
}

// Which of 64 bytes are 0.
inline std::uint64_t ZerosOf(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < kGroup; ++k)
        word |= static_cast<std::uint64_t>(bytes[k] == 0) << k;
    return word;
}

// The portable kernel: for every pair (a, b) with a in [from, to), the bits where their values differ, and
// (dense tiles) where both are missing.
template <unsigned P, bool D>
void ComparePortable(const std::uint64_t* words, std::size_t n, std::size_t from, std::size_t to,
                     std::uint32_t* differing, std::uint32_t* bothMissing, std::size_t firstPair) {
    constexpr std::size_t stride = PlanesOf(P, D) * kWords;
    std::size_t pair = firstPair;
    for (std::size_t a = from; a < to; ++a) {
        const std::uint64_t* A = words + a * stride;
        for (std::size_t b = a + 1; b < n; ++b, ++pair) {
            const std::uint64_t* B = words + b * stride;
            unsigned d = 0, m = 0;
            for (std::size_t w = 0; w < kWords; ++w) {
                std::uint64_t x = (A[w] ^ B[w]) | (A[kWords + w] ^ B[kWords + w]);
                if constexpr (P == 3)
                    x |= A[2 * kWords + w] ^ B[2 * kWords + w];
                d += static_cast<unsigned>(std::popcount(x));
                if constexpr (D)
                    m += static_cast<unsigned>(std::popcount(A[P * kWords + w] & B[P * kWords + w]));
            }
            differing[pair] += d;
            if constexpr (D)
                bothMissing[pair] += m;
        }
    }
}

#ifdef QUILLMAR_X86_KERNELS
// The bits set in each byte of four words, by a table of the bits of every half byte.
__attribute__((target("avx2"))) inline __m256i ByteBits(__m256i v) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1, 2,
                                           2, 3, 2, 3, 3, 4);
    const __m256i low = _mm256_set1_epi8(0x0F);
    return _mm256_add_epi8(_mm256_shuffle_epi8(table, _mm256_and_si256(v, low)),
                           _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(v, 4), low)));
}

__attribute__((target("avx2"))) inline unsigned SumOfBytes(__m256i bytes) {
    const __m256i sums = _mm256_sad_epu8(bytes, _mm256_setzero_si256());
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<unsigned>(_mm_cvtsi128_si64(half) + _mm_extract_epi64(half, 1));
}

// Eight vectors of four words a plane; each byte of the sums counts at most 64 bits.
template <unsigned P, bool D>
__attribute__((target("avx2"))) void CompareAvx2(const std::uint64_t* words, std::size_t n, std::size_t from,
                                                 std::size_t to, std::uint32_t* differing, std::uint32_t* bothMissing,
                                                 std::size_t firstPair) {
    constexpr std::size_t stride = PlanesOf(P, D) * kWords;
    constexpr std::size_t vectors = kWords / 4;
    std::size_t pair = firstPair;
    for (std::size_t a = from; a < to; ++a) {
        const auto* A = reinterpret_cast<const __m256i*>(words + a * stride);
        for (std::size_t b = a + 1; b < n; ++b, ++pair) {
            const auto* B = reinterpret_cast<const __m256i*>(words + b * stride);
            __m256i d = _mm256_setzero_si256(), m = _mm256_setzero_si256();
            for (std::size_t v = 0; v < vectors; ++v) {
                __m256i x = _mm256_or_si256(
                    _mm256_xor_si256(_mm256_loadu_si256(A + v), _mm256_loadu_si256(B + v)),
                    _mm256_xor_si256(_mm256_loadu_si256(A + vectors + v), _mm256_loadu_si256(B + vectors + v)));
                if constexpr (P == 3)
                    x = _mm256_or_si256(x, _mm256_xor_si256(_mm256_loadu_si256(A + 2 * vectors + v),
                                                            _mm256_loadu_si256(B + 2 * vectors + v)));
                d = _mm256_add_epi8(d, ByteBits(x));
                if constexpr (D)
                    m = _mm256_add_epi8(m, ByteBits(_mm256_and_si256(_mm256_loadu_si256(A + P * vectors + v),
                                                                     _mm256_loadu_si256(B + P * vectors + v))));
            }
            differing[pair] += SumOfBytes(d);
            if constexpr (D)
                bothMissing[pair] += SumOfBytes(m);
        }
    }
}

// The sum of eight words, added in registers. Nothing goes through memory: stored to a local array, the
// compiler may align the array to the vector and store with an aligned move, which faults where the address
// sanitizer places the array at a lower alignment. The words, counts of at most a few thousand bits, are
// narrowed to 32 bits by the form that fills nothing with undefined lanes (the library's own reduction and
// extraction trip a warning of GCC's about an undefined half).
__attribute__((target("avx512f"))) inline std::uint32_t SumOfWords(__m512i v) {
    const __m256i narrowed = _mm512_maskz_cvtepi64_epi32(static_cast<__mmask8>(0xFF), v);
    __m128i sums = _mm_add_epi32(_mm256_castsi256_si128(narrowed), _mm256_extracti128_si256(narrowed, 1));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, 0x4E));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums));
}

// Four vectors of eight words a plane, the bits counted by the processor's own instruction.
template <unsigned P, bool D>
__attribute__((target("avx512f,avx512vpopcntdq"))) void
CompareAvx512(const std::uint64_t* words, std::size_t n, std::size_t from, std::size_t to, std::uint32_t* differing,
              std::uint32_t* bothMissing, std::size_t firstPair) {
    constexpr std::size_t stride = PlanesOf(P, D) * kWords;
    constexpr std::size_t vectors = kWords / 8;
    std::size_t pair = firstPair;
    for (std::size_t a = from; a < to; ++a) {
        const std::uint64_t* A = words + a * stride;
        for (std::size_t b = a + 1; b < n; ++b, ++pair) {
            const std::uint64_t* B = words + b * stride;
            __m512i d = _mm512_setzero_si512(), m = _mm512_setzero_si512();
            for (std::size_t v = 0; v < vectors; ++v) {
                const std::uint64_t* a0 = A + 8 * v;
                const std::uint64_t* b0 = B + 8 * v;
                __m512i x =
                    _mm512_or_si512(_mm512_xor_si512(_mm512_loadu_si512(a0), _mm512_loadu_si512(b0)),
                                    _mm512_xor_si512(_mm512_loadu_si512(a0 + kWords), _mm512_loadu_si512(b0 + kWords)));
                if constexpr (P == 3)
                    x = _mm512_or_si512(
                        x, _mm512_xor_si512(_mm512_loadu_si512(a0 + 2 * kWords), _mm512_loadu_si512(b0 + 2 * kWords)));
                d = _mm512_add_epi64(d, _mm512_popcnt_epi64(x));
                if constexpr (D)
                    m = _mm512_add_epi64(m, _mm512_popcnt_epi64(_mm512_and_si512(_mm512_loadu_si512(a0 + P * kWords),
                                                                                 _mm512_loadu_si512(b0 + P * kWords))));
            }
            differing[pair] += SumOfWords(d);
            if constexpr (D)
                bothMissing[pair] += SumOfWords(m);
        }
    }
}

// Bit p of each of 64 bytes, sixteen bytes at a time: the bit is moved to the top of its byte and gathered.
__attribute__((target("sse2"))) inline std::uint64_t BitsOfSse2(const std::uint8_t* bytes, unsigned p) {
    std::uint64_t word = 0;
    for (unsigned q = 0; q < 4; ++q) {
        const __m128i v =
            _mm_slli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * q)), static_cast<int>(7 - p));
        word |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (16 * q);
    }
    return word;
}

__attribute__((target("sse2"))) inline std::uint64_t ZerosOfSse2(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    for (unsigned q = 0; q < 4; ++q) {
        const __m128i v =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * q)), _mm_setzero_si128());
        word |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (16 * q);
    }
    return word;
}
#else
inline std::uint64_t BitsOfSse2(const std::uint8_t* bytes, unsigned p) {
    return BitsOf(bytes, p);
}
inline std::uint64_t ZerosOfSse2(const std::uint8_t* bytes) {
    return ZerosOf(bytes);
}
#endif

using KernelFunction = void (*)(const std::uint64_t*, std::size_t, std::size_t, std::size_t, std::uint32_t*,
                                std::uint32_t*, std::size_t);

template <unsigned P, bool D> KernelFunction KernelOf(PairwiseAgreement::Kernel kernel) {
#ifdef QUILLMAR_X86_KERNELS
    if (kernel == PairwiseAgreement::Kernel::Avx512)
        return &CompareAvx512<P, D>;
    if (kernel == PairwiseAgreement::Kernel::Avx2)
        return &CompareAvx2<P, D>;
#else
    (void)kernel;
#endif
    return &ComparePortable<P, D>;
}

} // namespace

// The loci of one kind gathered: the last group of up to 64 as bytes, individual by individual, and the tile's
// planes of each individual, one after another.
struct PairwiseAgreement::Tile {
    unsigned valuePlanes = 2;
    bool dense = false;
    std::vector<std::uint8_t> group; // individual i's values at [64 i, 64 i + 64)
    std::size_t inGroup = 0;
    std::vector<std::uint64_t> words;
    std::size_t filled = 0; // words of each plane filled
};

std::vector<PairwiseAgreement::Kernel> PairwiseAgreement::KernelsHere() {
    std::vector<Kernel> kernels{Kernel::Portable};
#ifdef QUILLMAR_X86_KERNELS
    if (__builtin_cpu_supports("avx2"))
        kernels.push_back(Kernel::Avx2);
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq"))
        kernels.push_back(Kernel::Avx512);
#endif
    return kernels;
}

PairwiseAgreement::PairwiseAgreement() : m_kernel(KernelsHere().back()) {
    for (const unsigned planes : {2u, 3u})
        for (const bool dense : {false, true}) {
            Tile tile;
            tile.valuePlanes = planes;
            tile.dense = dense;
            m_tiles.push_back(std::move(tile));
        }
}

PairwiseAgreement::~PairwiseAgreement() {
    if (!m_threaded)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PairwiseAgreement::UseKernel(Kernel kernel) {
    m_kernel = kernel;
}

void PairwiseAgreement::Reset(std::size_t individuals) {
    if (m_threaded)
        WaitIdle();
    m_n = individuals;
    m_compares = individuals >= 2 && individuals <= kMostIndividuals;
    m_loci = 0;
    // Nothing compared holds nothing: the counts of a large population are given back.
    const auto size = [this](auto& v, std::size_t n) {
        if (m_compares)
            v.assign(n, 0);
        else
            std::remove_reference_t<decltype(v)>().swap(v);
    };
    const std::size_t pairs = m_compares ? individuals * (individuals - 1) / 2 : 0;
    size(m_missing, individuals);
    size(m_differing, pairs);
    size(m_bothMissing, pairs);
    for (Tile& tile : m_tiles) {
        size(tile.group, individuals * kGroup);
        tile.inGroup = 0;
        size(tile.words, individuals * PlanesOf(tile.valuePlanes, tile.dense) * kWords);
        tile.filled = 0;
    }
    m_fill = {};
    m_spare.clear();
    if (m_compares && !m_threaded && m_threadAllowed && std::thread::hardware_concurrency() >= 3)
        StartThread();
}

void PairwiseAgreement::StartThread() {
    try {
        m_stop = false;
        m_thread = std::thread([this] { Work(); });
        m_threaded = true;
    } catch (const std::system_error&) {
        // No thread to be had: the caller compares.
    }
}

void PairwiseAgreement::Locus(std::span<const std::uint8_t> values, std::span<const std::uint32_t> missing,
                              std::uint8_t most) {
    if (!m_compares)
        return;
    if (!m_threaded || !m_threadAllowed) {
        Add(values.data(), missing, most);
        return;
    }
    Batch& b = m_fill;
    if (b.loci == 0) {
        b.values.resize(kBatch * m_n);
        b.missing.clear();
        b.missingEnds.clear();
        b.most.clear();
    }
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(m_n),
              b.values.begin() + static_cast<std::ptrdiff_t>(b.loci * m_n));
    b.missing.insert(b.missing.end(), missing.begin(), missing.end());
    b.missingEnds.push_back(b.missing.size());
    b.most.push_back(most);
    if (++b.loci == kBatch)
        HandOver();
}

void PairwiseAgreement::HandOver() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.size() < kMostWaiting; });
    m_queue.push_back(std::move(m_fill));
    m_fill = {};
    if (!m_spare.empty()) {
        m_fill = std::move(m_spare.back());
        m_spare.pop_back();
    }
    m_fill.loci = 0;
    lock.unlock();
    m_changed.notify_all();
}

void PairwiseAgreement::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void PairwiseAgreement::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        Batch batch = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        std::size_t from = 0;
        for (std::size_t l = 0; l < batch.loci; ++l) {
            const std::size_t to = batch.missingEnds[l];
            Add(batch.values.data() + l * m_n, std::span<const std::uint32_t>(batch.missing.data() + from, to - from),
                batch.most[l]);
            from = to;
        }
        lock.lock();
        m_busy = false;
        // The batches are kept for reuse: there are never more than the few that may wait.
        m_spare.push_back(std::move(batch));
        m_changed.notify_all();
    }
}

void PairwiseAgreement::Add(const std::uint8_t* values, std::span<const std::uint32_t> missing, std::uint8_t most) {
    ++m_loci;
    for (const std::uint32_t i : missing)
        ++m_missing[i];
    // A locus missing few genotypes counts the pairs that share one here; one missing many, in its tile.
    const bool dense = missing.size() > std::max<std::size_t>(16, m_n / 8);
    if (!dense)
        for (std::size_t x = 0; x < missing.size(); ++x) {
            const std::size_t a = missing[x];
            // The pairs of `a` with each later individual b are at row + b (unsigned arithmetic).
            const std::size_t row = PairIndex(a, a + 1) - (a + 1);
            for (std::size_t y = x + 1; y < missing.size(); ++y)
                ++m_bothMissing[row + missing[y]];
        }
    Tile& tile = m_tiles[(most > 3 ? 2 : 0) + (dense ? 1 : 0)];
    std::uint8_t* const column = tile.group.data() + tile.inGroup;
    for (std::size_t i = 0; i < m_n; ++i)
        column[i * kGroup] = values[i];
    if (++tile.inGroup == kGroup)
        Transpose(tile);
}

// The group's 64 loci become one word of each plane of every individual; the tile is compared once full.
void PairwiseAgreement::Transpose(Tile& tile) {
    const unsigned planes = PlanesOf(tile.valuePlanes, tile.dense);
    // Loci not yet met in the group have value 0 everywhere and count in no plane.
    const std::uint64_t met = tile.inGroup == kGroup ? ~std::uint64_t{0} : (std::uint64_t{1} << tile.inGroup) - 1;
    // The portable kernel gathers the bits one byte at a time, as a processor without vectors would.
    const bool vectors = m_kernel != Kernel::Portable;
    for (std::size_t i = 0; i < m_n; ++i) {
        const std::uint8_t* bytes = tile.group.data() + i * kGroup;
        std::uint64_t* w = tile.words.data() + i * planes * kWords + tile.filled;
        for (unsigned p = 0; p < tile.valuePlanes; ++p)
            w[p * kWords] = vectors ? BitsOfSse2(bytes, p) : BitsOf(bytes, p);
        if (tile.dense)
            w[tile.valuePlanes * kWords] = (vectors ? ZerosOfSse2(bytes) : ZerosOf(bytes)) & met;
    }
    std::fill(tile.group.begin(), tile.group.end(), std::uint8_t{0});
    tile.inGroup = 0;
    if (++tile.filled == kWords)
        Compare(tile);
}

void PairwiseAgreement::Compare(Tile& tile) {
    KernelFunction compare = nullptr;
    if (tile.valuePlanes == 2)
        compare = tile.dense ? KernelOf<2, true>(m_kernel) : KernelOf<2, false>(m_kernel);
    else
        compare = tile.dense ? KernelOf<3, true>(m_kernel) : KernelOf<3, false>(m_kernel);
    compare(tile.words.data(), m_n, 0, m_n, m_differing.data(), m_bothMissing.data(), 0);
    std::fill(tile.words.begin(), tile.words.end(), std::uint64_t{0});
    tile.filled = 0;
}

void PairwiseAgreement::Finish() {
    if (!m_compares)
        return;
    if (m_threaded && m_fill.loci > 0)
        HandOver();
    if (m_threaded)
        WaitIdle();
    for (Tile& tile : m_tiles) {
        if (tile.inGroup > 0)
            Transpose(tile);
        if (tile.filled > 0)
            Compare(tile);
    }
}

std::size_t PairwiseAgreement::MemoryUse() const {
    std::size_t bytes = (m_missing.capacity() + m_differing.capacity() + m_bothMissing.capacity()) * 4;
    for (const Tile& tile : m_tiles)
        bytes += tile.group.capacity() + tile.words.capacity() * 8;
    return bytes;
}

std::uint32_t PairwiseAgreement::Compared(std::size_t a, std::size_t b) const {
    if (a > b)
        std::swap(a, b);
    return m_loci - m_missing[a] - m_missing[b] + m_bothMissing[PairIndex(a, b)];
}

std::uint32_t PairwiseAgreement::Agreeing(std::size_t a, std::size_t b) const {
    if (a > b)
        std::swap(a, b);
    const std::size_t pair = PairIndex(a, b);
    // The differences counted include the loci where one of the two is missing.
    const std::uint32_t oneMissing = m_missing[a] + m_missing[b] - 2 * m_bothMissing[pair];
    return Compared(a, b) - (m_differing[pair] - oneMissing);
}

} // namespace quillmar
