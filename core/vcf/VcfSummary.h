// SPDX-License-Identifier: GPL-2.0-or-later
// The counts of a VCF import: sites read, markers written per type, sites dropped and genotypes set missing
// per reason, impossible genotypes per individual; and their text for the user.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Why a site gives no marker of a family.
enum class DropReason {
    ParentMissing,       // a parent has no call (none of its replicates, or too few of them)
    ParentsDisagree,     // a parent's replicates make different calls
    NotInformative,      // both parents homozygous
    MoreThanFourAlleles, // the site has more than four alleles
    Ploidy,              // a call of the family is not diploid
    NotBiallelic,        // --biallelic-only
    NotSnp,              // --snps-only
    TooManyImpossible,   // --max-impossible
    TooManyMissing,      // --max-missing
    NoGenotypes,         // the record has no GT
    // Both parents homozygous, but a quarter or more of the progeny called otherwise than they can be: the
    // site is not informative as called, and a parent's call is likely wrong. Counted among NotInformative.
    ProgenySegregate,
};
inline constexpr std::size_t kDropReasons = 11;
// The reason's words, as the summary and the table of dropped sites give them.
std::string_view DropReasonText(DropReason reason);

// Why a progeny genotype of a written marker is "--".
enum class MissingReason {
    NotCalled,    // no call in the VCF
    PartlyCalled, // one allele called, the other not (0/.)
    LowDepth,     // below --min-dp
    LowQuality,   // below --min-gq
    Impossible,   // a genotype the parents cannot produce
};
inline constexpr std::size_t kMissingReasons = 5;
std::string_view MissingReasonText(MissingReason reason);

// The marker types in the order the summary lists them.
inline constexpr std::array<std::string_view, 5> kMarkerTypes{"<lmxll>", "<nnxnp>", "<hkxhk>", "<efxeg>", "<abxcd>"};

struct FamilySummary {
    std::string name;
    std::vector<std::string> progeny;
    std::array<std::uint64_t, kMarkerTypes.size()> written{};
    std::array<std::uint64_t, kDropReasons> dropped{};
    std::array<std::uint64_t, kMissingReasons> missing{}; // over the written markers
    std::vector<std::uint64_t> impossible;                // per individual, over the written markers
    // The written markers with the most impossible genotypes (name, count), most first.
    std::vector<std::pair<std::string, std::uint64_t>> mostImpossibleMarkers;

    std::uint64_t Written() const;
    std::uint64_t Dropped() const;
};

struct VcfSummary {
    std::uint64_t sitesRead = 0;
    std::vector<FamilySummary> families;

    // The summary as the user reads it, one line each (no line ends).
    // Padded: each count right-aligned in one column of fixed-pitch text (a terminal). Tabbed: a tab between a
    // row's label and its count, for a view of proportional text that sets the counts in a column itself.
    enum class Layout { Padded, Tabbed };
    std::vector<std::string> Lines(Layout layout = Layout::Padded) const;
};

} // namespace quillmar
