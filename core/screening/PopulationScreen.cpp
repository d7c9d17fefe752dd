// SPDX-License-Identifier: GPL-2.0-or-later
// Following a population's loci for the checks of individuals and identical loci, and judging it at its end.
#include "core/screening/PopulationScreen.h"

#include "core/screening/DropDecision.h"
#include "core/screening/LocusBins.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quillmar {

namespace {

// A locus of more genotypes than this is followed for its first ones only (no population comes near it).
constexpr std::size_t kMostFollowed = std::size_t{1} << 20;

// Whether a type segregates in the female alone (its heterozygote, class 1, has her second allele), or in the
// male alone.
bool FemaleOnly(SegType type) {
    const SegTypeRow& row = RowOf(type);
    return row.female && !row.male && row.twoAllele == SegType::LMxLL;
}
bool MaleOnly(SegType type) {
    const SegTypeRow& row = RowOf(type);
    return row.male && !row.female && row.twoAllele == SegType::NNxNP;
}

// What the checks take from each type: the value of each slot for the pairwise comparison (a class's number, 0
// for a missing genotype, an invalid code and a code with an unknown allele), and whether it segregates in one
// parent alone, and in which.
struct TypeTables {
    std::array<std::uint8_t, kSlots> value{};
    bool parentOnly = false;
    bool female = false;
    bool multiAllelic = false;
};

const TypeTables& TablesOf(SegType type) {
    static const auto tables = [] {
        std::array<TypeTables, kTypeCount> all{};
        for (std::size_t t = 0; t < kTypeCount; ++t) {
            const SegTypeRow& row = kTypeTable[t];
            TypeTables& tt = all[t];
            for (std::size_t c = 0; c < ClassCount(row); ++c)
                tt.value[c] = HasUnknownAllele(row.classes[c]) ? 0 : static_cast<std::uint8_t>(c + 1);
            tt.female = FemaleOnly(row.type);
            tt.parentOnly = tt.female || MaleOnly(row.type);
            tt.multiAllelic = row.type != SegType::Unknown && row.twoAllele == SegType::Unknown;
        }
        return all;
    }();
    return tables[static_cast<std::size_t>(type)];
}

// The meanings of the slots of every type, phase and file (see LocusBins::MeaningsOf), made once.
const LocusBins::Meanings& MeaningsAt(SegType type, LocusPhase phase, std::size_t file) {
    static const auto meanings = [] {
        std::vector<LocusBins::Meanings> all(kTypeCount * 4 * kFileCount);
        for (std::size_t t = 0; t < kTypeCount; ++t)
            for (std::size_t p = 0; p < 4; ++p)
                for (std::size_t f = 0; f < kFileCount; ++f)
                    all[(t * 4 + p) * kFileCount + f] =
                        LocusBins::MeaningsOf(static_cast<SegType>(t), {(p & 1) != 0, (p & 2) != 0}, f);
        return all;
    }();
    const std::size_t p = (phase.female ? 1 : 0) | (phase.male ? 2 : 0);
    return meanings[(static_cast<std::size_t>(type) * 4 + p) * kFileCount + file];
}

// What one pass over a locus's slots found: bit s for each slot s it has, the largest value, and how many
// individuals have value 0 (written in order to `zeroAt`).
struct LocusPass {
    std::uint32_t present = 0;
    std::uint8_t most = 0;
    std::size_t zeros = 0;
};

// The pass over slots [from, count) one at a time, into `into`.
void PassOverOneByOne(const std::uint8_t* slots, std::size_t from, std::size_t count, const std::uint8_t* value,
                      const std::uint8_t* meaning, std::uint8_t* values, std::uint8_t* meanings, std::uint32_t* zeroAt,
                      LocusPass& into) {
    for (std::size_t i = from; i < count; ++i) {
        const std::uint8_t s = slots[i];
        into.present |= 1u << s;
        const std::uint8_t v = value[s];
        values[i] = v;
        meanings[i] = meaning[s];
        into.most = std::max(into.most, v);
        zeroAt[into.zeros] = static_cast<std::uint32_t>(i);
        into.zeros += v == 0 ? 1 : 0;
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
// Sixteen slots at a time, their values and meanings looked up in tables of sixteen bytes (SSSE3).
__attribute__((target("ssse3"))) LocusPass PassOverVectors(const std::uint8_t* slots, std::size_t count,
                                                           const std::uint8_t* value, const std::uint8_t* meaning,
                                                           std::uint8_t* values, std::uint8_t* meanings,
                                                           std::uint32_t* zeroAt) {
    alignas(16) std::uint8_t table[16] = {};
    std::copy(value, value + kSlots, table);
    const __m128i valueTable = _mm_load_si128(reinterpret_cast<const __m128i*>(table));
    std::copy(meaning, meaning + kSlots, table);
    const __m128i meaningTable = _mm_load_si128(reinterpret_cast<const __m128i*>(table));
    // Bit s of the slots met: slots 0 to 7 in one byte, 8 and 9 in another.
    std::fill(std::begin(table), std::end(table), std::uint8_t{0});
    for (std::size_t s = 0; s < 8; ++s)
        table[s] = static_cast<std::uint8_t>(1u << s);
    const __m128i lowBits = _mm_load_si128(reinterpret_cast<const __m128i*>(table));
    std::fill(std::begin(table), std::end(table), std::uint8_t{0});
    for (std::size_t s = 8; s < kSlots; ++s)
        table[s] = static_cast<std::uint8_t>(1u << (s - 8));
    const __m128i highBits = _mm_load_si128(reinterpret_cast<const __m128i*>(table));
    __m128i most = _mm_setzero_si128(), low = _mm_setzero_si128(), high = _mm_setzero_si128();
    LocusPass pass;
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slots + i));
        const __m128i v = _mm_shuffle_epi8(valueTable, s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(meanings + i), _mm_shuffle_epi8(meaningTable, s));
        most = _mm_max_epu8(most, v);
        low = _mm_or_si128(low, _mm_shuffle_epi8(lowBits, s));
        high = _mm_or_si128(high, _mm_shuffle_epi8(highBits, s));
        for (auto zero = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))); zero != 0;
             zero &= zero - 1)
            zeroAt[pass.zeros++] = static_cast<std::uint32_t>(i + static_cast<std::size_t>(std::countr_zero(zero)));
    }
    alignas(16) std::uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), most);
    for (const std::uint8_t m : lanes)
        pass.most = std::max(pass.most, m);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), low);
    for (const std::uint8_t m : lanes)
        pass.present |= m;
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), high);
    for (const std::uint8_t m : lanes)
        pass.present |= static_cast<std::uint32_t>(m) << 8;
    PassOverOneByOne(slots, i, count, value, meaning, values, meanings, zeroAt, pass);
    return pass;
}
#endif

LocusPass PassOver(const std::uint8_t* slots, std::size_t count, const std::uint8_t* value, const std::uint8_t* meaning,
                   std::uint8_t* values, std::uint8_t* meanings, std::uint32_t* zeroAt) {
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool vectors = __builtin_cpu_supports("ssse3") != 0;
    if (vectors)
        return PassOverVectors(slots, count, value, meaning, values, meanings, zeroAt);
#endif
    LocusPass pass;
    PassOverOneByOne(slots, 0, count, value, meaning, values, meanings, zeroAt, pass);
    return pass;
}

} // namespace

void PopulationScreen::Reset(const ScreeningOptions& options, const DropOptions& drops) {
    m_options = options;
    m_drops = drops;
    m_started = false;
    m_n = 0;
    m_screened = 0;
    m_store.Clear();
    m_pairs.Reset(0);
    m_counts.Resize(0);
    for (std::size_t f = 0; f < kFileCount; ++f) {
        m_fileLoci[f].clear();
        m_fileHashes[f].clear();
    }
    m_names.clear();
    m_nameEnds.clear();
}

void PopulationScreen::Start(std::size_t individuals) {
    m_started = true;
    m_n = individuals;
    m_counts.Resize(individuals);
    m_values.assign(individuals, 0);
    m_meanings.assign(individuals, 0);
    m_zeroAt.assign(individuals, 0);
    m_pairs.Reset(m_options.enabled ? individuals : 0);
}

void PopulationScreen::Locus(std::string_view part, SegType type, std::uint8_t files, std::string_view name) {
    if (m_drops.Any()) {
        m_names.append(name);
        m_nameEnds.push_back(m_names.size());
    }
    if (type == SegType::Unknown) {
        m_store.Add({}, type, {}, 0);
        return;
    }
    m_genotypes.Read(part, type, m_missingForms);
    const std::span<const std::uint8_t> all = m_genotypes.Slots();
    if (!m_started)
        Start(std::min(all.size(), kMostFollowed));
    ++m_screened;
    const std::size_t count = std::min(all.size(), m_n);
    const std::uint8_t* const slots = all.data();
    const LocusPhase phase = m_genotypes.Phase();
    const TypeTables& tables = TablesOf(type);
    const bool hashes = m_options.enabled && files != 0;
    const LocusBins::Meanings& integrated = MeaningsAt(type, phase, kIntegratedFile);

    // One pass over the genotypes: the slots the locus has, each individual's value for the pairwise comparison
    // and meaning in the integrated file, the individuals of no value.
    const LocusPass pass = PassOver(slots, count, tables.value.data(), integrated.data(), m_values.data(),
                                    m_meanings.data(), m_zeroAt.data());
    const std::uint32_t present = pass.present;
    const std::uint8_t most = pass.most;
    std::size_t zeros = pass.zeros;
    std::uint8_t* const values = m_values.data();
    std::uint8_t* const meanings = m_meanings.data();
    std::uint32_t* const zeroAt = m_zeroAt.data();
    if (tables.parentOnly) {
        std::uint32_t* const heterozygous =
            tables.female ? m_counts.femaleHeterozygous.data() : m_counts.maleHeterozygous.data();
        for (std::size_t i = 0; i < count; ++i)
            heterozygous[i] += slots[i] == 1 ? 1u : 0u;
    }
    // Missing and invalid genotypes are few: counted where the values are 0.
    for (std::size_t z = 0; z < zeros; ++z) {
        const std::uint32_t i = zeroAt[z];
        const std::uint8_t s = slots[i];
        m_counts.missing[i] += s == kMissingSlot ? 1u : 0u;
        m_counts.invalid[i] += s == kInvalidSlot ? 1u : 0u;
        if (tables.parentOnly && s >= kMissingSlot)
            ++(tables.female ? m_counts.femaleNotCalled : m_counts.maleNotCalled)[i];
    }
    ++m_counts.lociOfLength[count];
    if (tables.parentOnly)
        ++(tables.female ? m_counts.femaleLociOfLength : m_counts.maleLociOfLength)[count];
    m_store.Add(std::span<const std::uint8_t>(slots, count), type, phase, files, present);
    if (!m_options.enabled)
        return;

    // Past the locus's last genotype, nothing.
    for (std::size_t i = count; i < m_n; ++i) {
        values[i] = meanings[i] = 0;
        zeroAt[zeros++] = static_cast<std::uint32_t>(i);
    }
    m_pairs.Locus(std::span<const std::uint8_t>(values, m_n), std::span<const std::uint32_t>(zeroAt, zeros), most);
    if (!hashes)
        return;
    // The hash of the locus's genotypes in each file it is written to, for its bins there: in a parent's file a
    // locus of two alleles means what it means in the integrated file.
    const auto locus = static_cast<std::uint32_t>(m_store.Loci() - 1);
    const std::uint64_t integratedHash = LocusBins::Hash(std::span<const std::uint8_t>(meanings, m_n));
    for (std::size_t f = 0; f < kFileCount; ++f) {
        if ((files & (1u << f)) == 0)
            continue;
        std::uint64_t hash = integratedHash;
        if (f != kIntegratedFile && tables.multiAllelic) {
            const LocusBins::Meanings& meaning = MeaningsAt(type, phase, f);
            for (std::size_t i = 0; i < count; ++i)
                meanings[i] = meaning[slots[i]];
            hash = LocusBins::Hash(std::span<const std::uint8_t>(meanings, m_n));
        }
        m_fileLoci[f].push_back(locus);
        m_fileHashes[f].push_back(hash);
    }
}

void PopulationScreen::JudgeIndividuals(ScreenResult& result) const {
    const double selfLimit = m_options.selfLimit, offTypeLimit = m_options.offTypeLimit;
    const auto atMost = [](std::uint32_t part, std::uint32_t of, double share) {
        return static_cast<double>(part) <= share * static_cast<double>(of);
    };
    for (IndividualCheck& c : result.individuals) {
        if (c.maleLoci >= ScreenResult::kLeastLoci && atMost(c.maleHeterozygous, c.maleLoci, selfLimit))
            c.flags |= kSelfOfFemale;
        if (c.femaleLoci >= ScreenResult::kLeastLoci && atMost(c.femaleHeterozygous, c.femaleLoci, selfLimit))
            c.flags |= kSelfOfMale;
        // A self's invalid codes are its own: "mm" where its one parent gave "m" twice.
        if ((c.flags & (kSelfOfFemale | kSelfOfMale)) == 0 && c.genotypes >= ScreenResult::kLeastLoci &&
            !atMost(c.invalid, c.genotypes, offTypeLimit))
            c.flags |= kOffType;
    }
}

void PopulationScreen::FindDuplicates(ScreenResult& result) const {
    std::vector<IndividualCheck>& rows = result.individuals;
    const std::size_t n = rows.size();
    // The most alike: the largest share of agreeing loci, the more loci compared of two equal shares, the first.
    for (std::size_t a = 0; a < n; ++a) {
        IndividualCheck& c = rows[a];
        for (std::size_t b = 0; b < n; ++b) {
            if (b == a)
                continue;
            const std::uint32_t compared = m_pairs.Compared(a, b);
            if (compared == 0)
                continue;
            const std::uint32_t agreeing = m_pairs.Agreeing(a, b);
            const std::uint64_t mine = std::uint64_t{agreeing} * c.compared;
            const std::uint64_t best = std::uint64_t{c.agreeing} * compared;
            if (c.mostAlike < 0 || mine > best || (mine == best && compared > c.compared)) {
                c.mostAlike = static_cast<std::int32_t>(b);
                c.agreeing = agreeing;
                c.compared = compared;
            }
        }
    }
    // Duplicates: every two alike enough join one group; of each group the one kept is the first with the fewest
    // missing genotypes, an individual that looks like a self or an off-type only when all do.
    std::vector<std::size_t> group(n);
    std::iota(group.begin(), group.end(), std::size_t{0});
    const auto find = [&](std::size_t x) {
        while (group[x] != x)
            x = group[x] = group[group[x]];
        return x;
    };
    bool any = false;
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b) {
            const std::uint32_t compared = m_pairs.Compared(a, b);
            if (compared < ScreenResult::kLeastLoci ||
                static_cast<double>(m_pairs.Agreeing(a, b)) < m_options.duplicateLimit * static_cast<double>(compared))
                continue;
            group[find(b)] = find(a);
            any = true;
        }
    if (!any)
        return;
    std::vector<std::size_t> size(n, 0), kept(n, n);
    for (std::size_t i = 0; i < n; ++i)
        ++size[find(i)];
    const auto better = [&](std::size_t x, std::size_t y) {
        const bool xFlagged = rows[x].flags != 0, yFlagged = rows[y].flags != 0;
        if (xFlagged != yFlagged)
            return !xFlagged;
        return rows[x].missing != rows[y].missing ? rows[x].missing < rows[y].missing : x < y;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t g = find(i);
        if (size[g] > 1 && (kept[g] == n || better(i, kept[g])))
            kept[g] = i;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t g = find(i);
        if (size[g] > 1 && kept[g] != i) {
            rows[i].flags |= kDuplicate;
            rows[i].duplicateOf = static_cast<std::int32_t>(kept[g]);
            rows[i].duplicateAgreeing = m_pairs.Agreeing(i, kept[g]);
            rows[i].duplicateCompared = m_pairs.Compared(i, kept[g]);
        }
    }
}

std::shared_ptr<const ScreenResult> PopulationScreen::Finish(std::vector<std::string> labels) {
    auto result = std::make_shared<ScreenResult>();
    result->options = m_options;
    result->loci = m_screened;
    labels.resize(m_n);
    result->labels = std::move(labels);
    if (m_started) {
        std::vector<IndividualCheck>& rows = result->individuals;
        rows.assign(m_n, {});
        // Individual i has a genotype in every locus of more than i genotypes.
        const auto reaching = [this](const std::vector<std::uint32_t>& lociOfLength) {
            std::vector<std::uint32_t> reached(m_n);
            std::uint32_t loci = 0;
            for (std::size_t i = m_n; i-- > 0;) {
                loci += lociOfLength[i + 1];
                reached[i] = loci;
            }
            return reached;
        };
        const std::vector<std::uint32_t> genotypes = reaching(m_counts.lociOfLength);
        const std::vector<std::uint32_t> female = reaching(m_counts.femaleLociOfLength);
        const std::vector<std::uint32_t> male = reaching(m_counts.maleLociOfLength);
        for (std::size_t i = 0; i < m_n; ++i) {
            IndividualCheck& c = rows[i];
            c.genotypes = genotypes[i];
            c.missing = m_counts.missing[i];
            c.invalid = m_counts.invalid[i];
            c.femaleLoci = female[i] - m_counts.femaleNotCalled[i];
            c.femaleHeterozygous = m_counts.femaleHeterozygous[i];
            c.maleLoci = male[i] - m_counts.maleNotCalled[i];
            c.maleHeterozygous = m_counts.maleHeterozygous[i];
        }
        if (m_options.enabled) {
            JudgeIndividuals(*result);
            m_pairs.Finish();
            result->compared = m_pairs.Compares();
            if (result->compared) {
                FindDuplicates(*result);
                if (m_keepPairs)
                    for (std::size_t a = 0; a < m_n; ++a)
                        for (std::size_t b = a + 1; b < m_n; ++b) {
                            result->pairsCompared.push_back(m_pairs.Compared(a, b));
                            result->pairsAgreeing.push_back(m_pairs.Agreeing(a, b));
                        }
            }
            for (const IndividualCheck& c : rows) {
                result->selfs += (c.flags & (kSelfOfFemale | kSelfOfMale)) != 0 ? 1 : 0;
                result->offTypes += (c.flags & kOffType) != 0 ? 1 : 0;
                result->duplicates += (c.flags & kDuplicate) != 0 ? 1 : 0;
            }
        }
    }
    if (m_options.enabled) {
        const LocusBins bins(m_store, m_n);
        for (std::size_t f = 0; f < kFileCount; ++f) {
            if (m_fileLoci[f].empty())
                continue;
            result->bins[f] = m_options.compatibleBins ? bins.Compatible(f, m_fileLoci[f])
                                                       : bins.Identical(f, m_fileLoci[f], m_fileHashes[f]);
        }
    }
    if (m_drops.Any()) {
        std::vector<std::string_view> names;
        names.reserve(m_nameEnds.size());
        for (std::size_t l = 0; l < m_nameEnds.size(); ++l) {
            const std::size_t start = l == 0 ? 0 : m_nameEnds[l - 1];
            names.push_back(std::string_view(m_names).substr(start, m_nameEnds[l] - start));
        }
        result->drops = DecideDrops(m_drops, *result, m_store, names);
    }
    // The population's genotypes are not needed any more.
    m_store.Clear();
    m_pairs.Reset(0);
    m_counts.Resize(0);
    return result;
}

std::size_t PopulationScreen::MemoryUse() const {
    return m_store.MemoryUse() + m_pairs.MemoryUse() + m_names.capacity() + m_nameEnds.capacity() * sizeof(std::size_t);
}

} // namespace quillmar
