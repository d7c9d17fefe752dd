// SPDX-License-Identifier: GPL-2.0-or-later
// The details of a population kept for the report window's table and plots.
#include "core/report/PopulationDetails.h"

#include <cmath>
#include <limits>
#include <utility>

namespace quillmar {

// Types must be added in the order of the indexes AddLocus stores. Each text is classified once
// here, and RowAt reads the result.
void PopulationDetails::AddType(std::string_view type) {
    m_types.push_back({std::string(type), Classify(type)});
}

// The length of `slots` must be the type's class count plus 2: no offset is stored per locus, so a
// wrong length would shift the counts of every later locus.
void PopulationDetails::AddLocus(std::string_view name, std::size_t typeIndex, std::span<const std::uint32_t> slots,
                                 std::uint8_t flags) {
    m_names.append(name);
    m_nameEnds.push_back(m_names.size());
    m_typeIndex.push_back(static_cast<std::uint32_t>(typeIndex));
    m_flags.push_back(flags);
    m_counts.insert(m_counts.end(), slots.begin(), slots.end());
}

// Built once under call_once, so concurrent first callers wait for the same vector. Loci added
// after that call do not appear in it.
const std::vector<float>& PopulationDetails::MinusLog10P() const {
    std::call_once(m_minusLog10POnce, [this] {
        m_minusLog10P.reserve(Loci());
        ForEachLocus([this](const Row& row) {
            float v = std::numeric_limits<float>::quiet_NaN();
            if (row.fit.tested)
                v = row.fit.p > 0 ? static_cast<float>(-std::log10(row.fit.p)) : std::numeric_limits<float>::infinity();
            m_minusLog10P.push_back(v);
        });
    });
    return m_minusLog10P;
}

void PopulationDetails::SetIndividuals(std::vector<float> missingRate, std::string names,
                                       std::vector<std::size_t> nameEnds) {
    m_individualMissing = std::move(missingRate);
    m_individualNames = std::move(names);
    m_individualNameEnds = std::move(nameEnds);
}

// Shrinking may move the buffers, so views from LocusName or rows taken earlier must not be used
// afterwards.
void PopulationDetails::Finish() {
    m_names.shrink_to_fit();
    m_nameEnds.shrink_to_fit();
    m_typeIndex.shrink_to_fit();
    m_flags.shrink_to_fit();
    m_counts.shrink_to_fit();
}

// Each name runs from the previous name's end to its own: "ab" and "cde" have ends 2 and 5, so
// locus 1 is 3 bytes from 2. `locus` must be below Loci().
std::string_view PopulationDetails::LocusName(std::size_t locus) const {
    const std::size_t start = locus == 0 ? 0 : m_nameEnds[locus - 1];
    return std::string_view(m_names).substr(start, m_nameEnds[locus] - start);
}

// `at` must be the sum of the slots of all loci before `i`, so rows are read in order from 0:
// after a first locus of 4 classes, the next starts at 6. The row's views point into this object.
PopulationDetails::Row PopulationDetails::RowAt(std::size_t i, std::size_t& at, PValueMemo& memo) const {
    const Type& type = m_types[m_typeIndex[i]];
    const ClassScheme& scheme = SchemeOf(type.segType);
    const std::uint32_t* c = m_counts.data() + at;
    at += scheme.classes + 2;
    Row row{LocusName(i),      type.text,
            type.segType,      std::span<const std::uint32_t>(c, scheme.classes),
            c[scheme.classes], c[scheme.classes + 1],
            m_flags[i],        {}};
    // The flag set while building decides whether there is a test; the statistic itself is not
    // stored but worked out again from the counts.
    if (m_flags[i] & kLocusTested)
        SetTest(row, scheme, SegregationStatistic(scheme, row.counts), memo);
    return row;
}

// `row.counts` must be filled in already, as the set-aside scores are derived from it.
// ReportBuilder calls this too, with its own memo, so both kinds of row agree.
void PopulationDetails::SetTest(Row& row, const ClassScheme& scheme, const GoodnessOfFit& fit, PValueMemo& memo) {
    // As SegregationTest, the p-value remembered for the loci that follow.
    row.fit = fit;
    if (fit.tested)
        row.fit.p = memo.UpperTail(fit.chiSquare, fit.df);
    row.dominantSetAside = DominantScoresSetAside(scheme, row.counts);
}

std::string_view PopulationDetails::IndividualName(std::size_t individual) const {
    // There may be fewer names than individuals.
    if (individual >= m_individualNameEnds.size())
        return {};
    const std::size_t start = individual == 0 ? 0 : m_individualNameEnds[individual - 1];
    return std::string_view(m_individualNames).substr(start, m_individualNameEnds[individual] - start);
}

std::string PopulationDetails::IndividualLabel(std::size_t individual) const {
    const std::string_view name = IndividualName(individual);
    if (!name.empty())
        return std::string(name);
    return "individual " + std::to_string(individual + 1);
}

// Counts capacities rather than sizes, so the figure can fall after Finish and rises once
// MinusLog10P has been built.
std::size_t PopulationDetails::MemoryUse() const {
    std::size_t bytes = sizeof(*this) + m_names.capacity() + m_individualNames.capacity();
    bytes += m_nameEnds.capacity() * sizeof(std::uint64_t) + m_typeIndex.capacity() * sizeof(std::uint32_t);
    bytes += m_flags.capacity() + m_counts.capacity() * sizeof(std::uint32_t);
    bytes += m_minusLog10P.capacity() * sizeof(float) + m_individualMissing.capacity() * sizeof(float);
    bytes += m_individualNameEnds.capacity() * sizeof(std::size_t);
    for (const Type& t : m_types)
        bytes += sizeof(Type) + t.text.capacity();
    return bytes;
}

} // namespace quillmar
