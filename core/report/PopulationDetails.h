// SPDX-License-Identifier: GPL-2.0-or-later
// What the report keeps of every locus and individual of a population, for the window's table and plots.
#pragma once

#include "core/report/PValueMemo.h"
#include "core/report/Segregation.h"
#include "core/types/SegregationTypes.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// What the report found about one locus, besides its counts.
enum LocusFlag : std::uint8_t {
    kLocusTested = 1,       // its segregation was tested
    kLocusDistorted01 = 2,  // p < 0.01
    kLocusDistorted001 = 4, // p < 0.001
    kLocusInvalidCodes = 8,
    kLocusWrongCount = 16, // its genotype count is not the population's NIND value
    kLocusDuplicate = 32,  // its name came earlier in the population
};

// The figures behind a population's report, locus by locus and individual by individual, kept for the
// per-locus table and the plots. Compact, since a population may have a million loci: a locus costs its
// name's bytes, its counts (4 bytes each), a float and a few bytes more; names are stored once, end to end.
class PopulationDetails {
public:
    // One locus of the table, its test worked out again from its counts.
    struct Row {
        std::string_view name;
        std::string_view type; // as read
        SegType segType;
        std::span<const std::uint32_t> counts; // one per class of the type's scheme
        std::uint32_t missing, invalid;
        std::uint8_t flags;
        GoodnessOfFit fit;
        std::uint32_t dominantSetAside = 0; // dominant scores the test left out (see SegregationTest)

        std::uint64_t Genotyped() const {
            std::uint64_t n = 0;
            for (const std::uint32_t c : counts)
                n += c;
            return n;
        }
    };

    // Completes a tested locus's row with its test, as the table shows it: the statistic `fit`, its p-value
    // through `memo`, and the dominant scores the test left out.
    static void SetTest(Row& row, const ClassScheme& scheme, const GoodnessOfFit& fit, PValueMemo& memo);

    // Building, locus by locus in file order. `slots` holds the type's classes, then missing and invalid.
    void AddLocus(std::string_view name, std::size_t typeIndex, std::span<const std::uint32_t> slots,
                  std::uint8_t flags);
    // The types by the index AddLocus is given, in order of first appearance.
    void AddType(std::string_view type);
    // Marks a locus (by its position) afterwards.
    void SetFlag(std::size_t locus, std::uint8_t flag) { m_flags[locus] |= flag; }
    // The missing rate of each individual (NaN where it had no genotype) and the names of the population's
    // "individual names:" section, in order.
    void SetIndividuals(std::vector<float> missingRate, std::string names, std::vector<std::size_t> nameEnds);
    // Gives back the room kept for growth.
    void Finish();

    std::size_t Loci() const { return m_nameEnds.size(); }
    std::string_view LocusName(std::size_t locus) const;
    std::uint8_t Flags(std::size_t locus) const { return m_flags[locus]; }
    // -log10 p of each locus, for plotting: NaN when untested, +infinity when p is below the smallest double.
    // Worked out from the counts at the first call (which may come from any thread).
    const std::vector<float>& MinusLog10P() const;

    // Calls `f(const Row&)` for every locus in file order.
    template <typename F> void ForEachLocus(F&& f) const {
        std::size_t at = 0;
        PValueMemo memo(Loci());
        for (std::size_t i = 0; i < Loci(); ++i) {
            const Row row = RowAt(i, at, memo);
            f(row);
        }
    }

    std::size_t Individuals() const { return m_individualMissing.size(); }
    const std::vector<float>& IndividualMissing() const { return m_individualMissing; }
    // The individual's name from the names section; empty when the section has none for it.
    std::string_view IndividualName(std::size_t individual) const;
    // How the report names an individual: its name, or "individual N" (counted from 1).
    std::string IndividualLabel(std::size_t individual) const;

    // Bytes held, for the memory figures.
    std::size_t MemoryUse() const;

private:
    // The row of locus `i`, whose counts start at `at`; moves `at` past them. Its p-value comes from `memo`.
    Row RowAt(std::size_t i, std::size_t& at, PValueMemo& memo) const;

    struct Type {
        std::string text;
        SegType segType;
    };
    std::vector<Type> m_types;
    std::string m_names;
    std::vector<std::uint64_t> m_nameEnds;
    std::vector<std::uint32_t> m_typeIndex;
    std::vector<std::uint8_t> m_flags;
    std::vector<std::uint32_t> m_counts; // each locus's class counts, missing and invalid, end to end
    mutable std::vector<float> m_minusLog10P;
    mutable std::once_flag m_minusLog10POnce;

    std::vector<float> m_individualMissing;
    std::string m_individualNames;
    std::vector<std::size_t> m_individualNameEnds;
};

} // namespace quillmar
