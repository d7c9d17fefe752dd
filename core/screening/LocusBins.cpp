// SPDX-License-Identifier: GPL-2.0-or-later
// Binning a file's loci: identical ones by the hash of their genotypes, compatible ones by blocks of individuals.
#include "core/screening/LocusBins.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace quillmar {

namespace {

// The individuals are cut into at most this many blocks of at least so many for finding compatible loci.
constexpr std::size_t kMostBlocks = 16;
// 100 individuals make 100 / 16 = 6 blocks and 1000 make the full 16, of 62 or 63 each. Fewer than
// 32 make a single block, which may then be shorter than this.
constexpr std::size_t kBlockIndividuals = 16;

std::uint64_t Mix(std::uint64_t h);

// The hash of a short run of genotypes, a block of individuals.
std::uint64_t ShortHash(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0x243F6A8885A308D3ULL ^ bytes.size();
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    }
    std::uint64_t last = 0;
    if (left > 0)
        std::memcpy(&last, p, left);
    return Mix(h ^ last);
}

// The finalizer of MurmurHash3. The tables here index by the low bits of a hash, so the high bits
// must be folded down into them. Each step can be undone, so different inputs never give the same
// output.
std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

// The loci called whole in one block of individuals, by the hash of their genotypes there (open addressing, at
// most half full): counted, laid out, then put in, each hash's places in the order they come.
class BlockIndex {
public:
    // Grows before a new hash could take the table past half full, so a probe always meets a free
    // slot and the searches end. The first call makes 64 slots.
    void Count(std::uint64_t hash) {
        if (2 * (m_used + 1) > m_keys.size())
            Grow();
        ++m_counts[Take(hash)];
    }
    // Turns the counts into the start of each slot's run in m_places: counts 2, 0, 3 give starts
    // 0, 2, 2 and five places in all. It must follow the last Count, since growing moves hashes to
    // other slots and would leave the starts wrong.
    void Lay() {
        m_starts.assign(m_keys.size(), 0);
        std::uint32_t at = 0;
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            m_starts[i] = at;
            at += m_counts[i];
        }
        m_places.assign(at, 0);
        m_filled.assign(m_keys.size(), 0);
    }
    // Takes only hashes that were counted, and each no more often than it was counted; otherwise
    // it would write outside the run laid out for that hash.
    void Put(std::uint64_t hash, std::uint32_t place) {
        const std::size_t i = Look(hash);
        m_places[m_starts[i] + m_filled[i]++] = place;
    }
    std::span<const std::uint32_t> Places(std::uint64_t hash) const {
        const std::size_t i = Look(hash);
        if (i == kNowhere)
            return {};
        return {m_places.data() + m_starts[i], m_filled[i]};
    }

private:
    static constexpr std::size_t kNowhere = ~std::size_t{0};
    std::size_t Take(std::uint64_t hash) {
        // The size is 64 doubled some number of times, so the mask works as a remainder and the
        // probe wraps at the end.
        for (std::size_t i = hash & (m_keys.size() - 1);; i = (i + 1) & (m_keys.size() - 1)) {
            if (!m_taken[i]) {
                m_taken[i] = 1;
                m_keys[i] = hash;
                ++m_used;
                return i;
            }
            if (m_keys[i] == hash)
                return i;
        }
    }
    std::size_t Look(std::uint64_t hash) const {
        // An index for a block that no locus has called whole has no slots, and the mask below
        // would be meaningless.
        if (m_keys.empty())
            return kNowhere;
        for (std::size_t i = hash & (m_keys.size() - 1);; i = (i + 1) & (m_keys.size() - 1)) {
            if (!m_taken[i])
                return kNowhere;
            if (m_keys[i] == hash)
                return i;
        }
    }
    // A hash's slot depends on the table's size, so each one is entered anew with its count; Take
    // counts m_used up again from zero.
    void Grow() {
        const std::vector<std::uint64_t> keys = std::move(m_keys);
        const std::vector<std::uint32_t> counts = std::move(m_counts);
        const std::vector<std::uint8_t> taken = std::move(m_taken);
        const std::size_t size = std::max<std::size_t>(64, 2 * keys.size());
        m_keys.assign(size, 0);
        m_counts.assign(size, 0);
        m_taken.assign(size, 0);
        m_used = 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (taken[i])
                m_counts[Take(keys[i])] = counts[i];
    }

    std::vector<std::uint64_t> m_keys;
    std::vector<std::uint8_t> m_taken;
    std::vector<std::uint32_t> m_counts, m_starts, m_filled, m_places;
    std::size_t m_used = 0;
};

} // namespace

// Translates slots into values that can be compared between loci of different types and phases.
// Slots past the type's classes keep the zero they start with, which the binning takes as no
// genotype.
LocusBins::Meanings LocusBins::MeaningsOf(SegType type, LocusPhase phase, std::size_t file) {
    Meanings m{};
    const SegTypeRow& row = RowOf(type);
    for (std::size_t cls = 0; cls < ClassCount(row); ++cls) {
        const FourWaySet set = WithPhase(FourWayOfClass(row, cls), phase);
        // The integrated file, and hk x hk loci in any file, compare whole sets of genotypes, and
        // a class with an unknown allele counts as not called. Elsewhere only the allele from the
        // file's own parent matters, so loci that differ in the other parent can still be equal.
        if (file == kIntegratedFile || row.twoAllele == SegType::HKxHK)
            m[cls] = HasUnknownAllele(row.classes[cls]) ? 0 : set;
        else
            m[cls] = file == kFemaleFile ? FemaleAlleleOf(set) : MaleAlleleOf(set);
    }
    return m;
}

// Equal rows give equal hashes, but not the reverse, so Identical still compares the genotypes.
// What is left after the rounds of 32 goes into the first lane: 45 meanings make one round, one
// word of eight and five bytes padded with zeros. The length is in the seed, so the padding does
// not make rows of different lengths look alike.
std::uint64_t LocusBins::Hash(std::span<const std::uint8_t> meanings) {
    // Four words at a time in four lanes, so that the multiplications do not wait on one another.
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
    std::uint64_t lanes[4] = {0x243F6A8885A308D3ULL ^ meanings.size(), 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL,
                              0x082EFA98EC4E6C89ULL};
    const std::uint8_t* p = meanings.data();
    std::size_t left = meanings.size();
    for (; left >= 32; left -= 32, p += 32)
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, p + 8 * k, 8);
            lanes[k] = (lanes[k] ^ w) * kOdd;
            lanes[k] ^= lanes[k] >> 29;
        }
    for (; left >= 8; left -= 8, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        lanes[0] = (lanes[0] ^ w) * kOdd;
        lanes[0] ^= lanes[0] >> 29;
    }
    std::uint64_t last = 0;
    if (left > 0)
        std::memcpy(&last, p, left);
    // The different addends keep two lanes with equal contents from cancelling each other under
    // the exclusive or.
    return Mix(lanes[0] ^ last) ^ Mix(lanes[1] + 1) ^ Mix(lanes[2] + 2) ^ Mix(lanes[3] + 3);
}

LocusBins::LocusBins(const GenotypeStore& store, std::size_t individuals, const std::vector<bool>* dropped)
    : m_store(store), m_individuals(individuals) {
    // Individuals past the end of `dropped` count as kept.
    if (dropped != nullptr)
        for (std::size_t i = 0; i < individuals; ++i)
            if (i >= dropped->size() || !(*dropped)[i])
                m_kept.push_back(static_cast<std::uint32_t>(i));
    // An empty list makes the other methods read every individual in order, so a list that names
    // them all is emptied.
    if (dropped == nullptr || m_kept.size() == individuals)
        m_kept.clear();
    m_slots.resize(individuals);
}

// Fills `out` with one meaning per individual looked at, so that position k belongs to individual
// m_kept[k] when there is a list. m_slots is scratch space shared by all calls, so one LocusBins
// must not be used from two threads at once.
void LocusBins::MeaningsOfLocus(std::size_t locus, std::size_t file, std::vector<std::uint8_t>& out) const {
    const Meanings m = MeaningsOf(m_store.TypeOf(locus), m_store.PhaseOf(locus), file);
    m_store.SlotsOf(locus, m_individuals, m_slots.data());
    if (m_kept.empty()) {
        out.resize(m_individuals);
        for (std::size_t i = 0; i < m_individuals; ++i)
            out[i] = m[m_slots[i]];
    } else {
        out.resize(m_kept.size());
        for (std::size_t k = 0; k < m_kept.size(); ++k)
            out[k] = m[m_slots[m_kept[k]]];
    }
}

FileBins LocusBins::Identical(std::size_t file, std::span<const std::uint32_t> loci) const {
    std::vector<std::uint64_t> hashes(loci.size());
    std::vector<std::uint8_t> meanings;
    for (std::size_t k = 0; k < loci.size(); ++k) {
        MeaningsOfLocus(loci[k], file, meanings);
        hashes[k] = Hash(meanings);
    }
    return Identical(file, loci, hashes);
}

// hashes[k] must belong to loci[k] and come from the same file and individuals, or equal loci
// would be missed. Missing genotypes are compared too: two loci are identical only if they miss
// the same individuals.
FileBins LocusBins::Identical(std::size_t file, std::span<const std::uint32_t> loci,
                              std::span<const std::uint64_t> hashes) const {
    FileBins bins;
    bins.checked = true;
    bins.loci = loci.size();
    // The loci that share a hash with one before them, found through a table of the hashes (open addressing, at
    // most half full): only those are looked at further.
    std::size_t size = 16;
    // For 40 loci the size goes from 16 to 128, the first power of two that is at least 80.
    while (size < 2 * loci.size())
        size *= 2;
    constexpr std::uint32_t kEmpty = ~std::uint32_t{0};
    std::vector<std::uint32_t> first(size, kEmpty);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shared; // (the first of a hash, a later one)
    for (std::uint32_t k = 0; k < loci.size(); ++k)
        for (std::size_t at = hashes[k] & (size - 1);; at = (at + 1) & (size - 1)) {
            if (first[at] == kEmpty) {
                first[at] = k;
                break;
            }
            // The whole hash is compared, since different hashes can meet in one slot.
            if (hashes[first[at]] == hashes[k]) {
                shared.emplace_back(first[at], k);
                break;
            }
        }
    // Brings the pairs of one hash together, the later loci ascending: (0,3), (1,2), (0,5) become
    // (0,3), (0,5), (1,2).
    std::sort(shared.begin(), shared.end());
    // Loci of one hash are told apart by their genotypes: each joins the first kind it equals.
    struct Kind {
        std::vector<std::uint8_t> meanings;
        std::vector<std::uint32_t> loci;
    };
    std::vector<Kind> kinds;
    std::vector<std::uint8_t> meanings;
    for (std::size_t start = 0; start < shared.size();) {
        std::size_t end = start + 1;
        while (end < shared.size() && shared[end].first == shared[start].first)
            ++end;
        kinds.clear();
        // Runs one step more than there are pairs, because the first locus is stored in each pair
        // but must be looked at once. For the pairs (0,3), (0,5) the steps take loci 0, 3 and 5.
        for (std::size_t k = start; k <= end; ++k) {
            const std::uint32_t locus = loci[k == start ? shared[start].first : shared[k - 1].second];
            MeaningsOfLocus(locus, file, meanings);
            auto same =
                std::find_if(kinds.begin(), kinds.end(), [&](const Kind& kind) { return kind.meanings == meanings; });
            if (same == kinds.end()) {
                kinds.push_back({meanings, {}});
                same = kinds.end() - 1;
            }
            same->loci.push_back(locus);
        }
        for (const Kind& kind : kinds) {
            // A kind of one locus only shared its hash with others and is no bin.
            if (kind.loci.size() < 2)
                continue;
            ++bins.bins;
            // The first locus of the kind represents the bin and is listed with itself as its own
            // representative.
            for (const std::uint32_t locus : kind.loci)
                bins.members.emplace_back(locus, kind.loci.front());
        }
        start = end;
    }
    std::sort(bins.members.begin(), bins.members.end());
    return bins;
}

// Loci are taken from the most called genotypes to the fewest, and each joins the first one before
// it that has the same genotype wherever it has one. With 0 for missing, 1 2 1 0 can join 1 2 1 2
// but not 1 2 2 2. Looking only backwards is enough: a locus that holds another's genotypes has at
// least as many called, and with equal counts the two are identical.
FileBins LocusBins::Compatible(std::size_t file, std::span<const std::uint32_t> loci) const {
    FileBins bins;
    bins.checked = true;
    bins.compatible = true;
    bins.loci = loci.size();
    const std::size_t n = m_kept.empty() ? m_individuals : m_kept.size();
    const std::size_t blocks = std::clamp<std::size_t>(n / kBlockIndividuals, 1, kMostBlocks);
    // Splits evenly and ends at n: 50 individuals in three blocks start at 0, 16 and 33.
    const auto blockStart = [&](std::size_t b) { return b * n / blocks; };

    // Each locus's called genotypes, and the hash of each block of individuals it has called whole.
    std::vector<std::uint32_t> called(loci.size());
    std::vector<std::uint64_t> blockHash(loci.size() * blocks);
    std::vector<std::uint8_t> whole(loci.size() * blocks);
    std::vector<std::uint8_t> meanings;
    for (std::size_t k = 0; k < loci.size(); ++k) {
        MeaningsOfLocus(loci[k], file, meanings);
        called[k] = static_cast<std::uint32_t>(
            std::count_if(meanings.begin(), meanings.end(), [](std::uint8_t m) { return m != 0; }));
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::span<const std::uint8_t> part(meanings.data() + blockStart(b),
                                                     blockStart(b + 1) - blockStart(b));
            // A block with a gap has no usable hash, since the locus that holds it may have a
            // genotype in that gap.
            const bool all = std::none_of(part.begin(), part.end(), [](std::uint8_t m) { return m == 0; });
            whole[k * blocks + b] = all ? 1 : 0;
            if (all)
                blockHash[k * blocks + b] = ShortHash(part);
        }
    }
    // R/qtl's order: the most called genotypes first, the file's order among equals.
    std::vector<std::uint32_t> order(loci.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return called[a] > called[b]; });
    std::vector<std::uint32_t> place(loci.size());
    for (std::size_t p = 0; p < order.size(); ++p)
        place[order[p]] = static_cast<std::uint32_t>(p);
    // For each block, the places of the loci called whole there, by the hash of their genotypes there.
    std::vector<BlockIndex> index(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        BlockIndex& block = index[b];
        for (const std::uint32_t k : order)
            if (whole[k * blocks + b])
                block.Count(blockHash[k * blocks + b]);
        block.Lay();
        // Going by p puts the places of each hash in ascending order, which the binary search and
        // the search for the first holder below rely on.
        for (std::size_t p = 0; p < order.size(); ++p) {
            const std::uint32_t k = order[p];
            if (whole[k * blocks + b])
                block.Put(blockHash[k * blocks + b], static_cast<std::uint32_t>(p));
        }
    }

    // Whether locus i has j's genotype wherever j has one (`jMeanings`, over the individuals looked at).
    std::vector<Meanings> tables(loci.size());
    // Built once per locus, because `holds` needs them in the innermost search.
    for (std::size_t k = 0; k < loci.size(); ++k)
        tables[k] = MeaningsOf(m_store.TypeOf(loci[k]), m_store.PhaseOf(loci[k]), file);
    const auto holds = [&](std::size_t i, const std::vector<std::uint8_t>& jMeanings) {
        const std::uint32_t locus = loci[i];
        const Meanings& m = tables[i];
        // An equal block hash only suggests a match, so every called genotype is checked. SlotAt
        // reads them one by one, so a mismatch ends the check without unpacking the whole locus.
        for (std::size_t t = 0; t < n; ++t) {
            const std::uint8_t want = jMeanings[t];
            if (want != 0 && m[m_store.SlotAt(locus, m_kept.empty() ? t : m_kept[t])] != want)
                return false;
        }
        return true;
    };
    constexpr std::uint32_t kNone = ~std::uint32_t{0};
    // Holds positions in `loci`, not locus numbers of the store; kNone means that the locus has
    // joined no other.
    std::vector<std::uint32_t> root(loci.size(), kNone);
    for (std::size_t p = 1; p < order.size(); ++p) {
        const std::uint32_t j = order[p];
        MeaningsOfLocus(loci[j], file, meanings);
        // A locus that holds j's genotypes holds j's whole blocks: the block of fewest such loci before it says
        // which to try (the first block of none but j stops the search).
        std::span<const std::uint32_t> candidates;
        bool found = false;
        for (std::size_t b = 0; b < blocks; ++b) {
            if (!whole[j * blocks + b])
                continue;
            const std::span<const std::uint32_t> places = index[b].Places(blockHash[j * blocks + b]);
            // Cuts off j itself and all that come after it: places 2, 5 and 9 at p = 5 leave only
            // 2.
            const auto before = std::lower_bound(places.begin(), places.end(), static_cast<std::uint32_t>(p));
            const std::span<const std::uint32_t> range(places.data(),
                                                       static_cast<std::size_t>(before - places.begin()));
            if (!found || range.size() < candidates.size())
                candidates = range;
            found = true;
            // No earlier locus shares this whole block, so none can hold j, and j stays without a
            // root.
            if (candidates.empty())
                break;
        }
        std::uint32_t first = kNone;
        if (found) {
            for (const std::uint32_t q : candidates)
                if (holds(order[q], meanings)) {
                    first = order[q];
                    break;
                }
        } else {
            // Without a whole block the index cannot help, and every earlier locus is tried. A
            // locus with no called genotype comes here as well and joins the first in order, as
            // there is nothing to contradict it.
            for (std::size_t q = 0; q < p; ++q)
                if (holds(order[q], meanings)) {
                    first = order[q];
                    break;
                }
        }
        // A root must have no root itself, so that each bin has a single representative; the count
        // below depends on it.
        if (first != kNone)
            root[j] = root[first] != kNone ? root[first] : first;
    }
    std::vector<std::uint8_t> isRoot(loci.size(), 0);
    // A bin is counted when its root is first met: roots none, 0, none, 0 make one bin, of
    // positions 0, 1 and 3.
    for (std::size_t k = 0; k < loci.size(); ++k)
        if (root[k] != kNone) {
            if (!isRoot[root[k]])
                ++bins.bins;
            isRoot[root[k]] = 1;
        }
    // The members follow the order of `loci`; a locus that neither joined another nor was joined
    // is left out.
    for (std::size_t k = 0; k < loci.size(); ++k) {
        if (root[k] != kNone)
            bins.members.emplace_back(loci[k], loci[root[k]]);
        else if (isRoot[k])
            bins.members.emplace_back(loci[k], loci[k]);
    }
    return bins;
}

} // namespace quillmar
