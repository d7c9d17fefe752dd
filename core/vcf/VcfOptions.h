// SPDX-License-Identifier: GPL-2.0-or-later
// The choices of a VCF import that both front ends offer, with the words they show for each.
#pragma once

#include "core/vcf/VcfImport.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

// Each choice, for the code that reads and sets it.
enum class VcfChoice {
    MinDepth,
    MinQuality,
    ParentMinDepth,
    ParentMinQuality,
    ParentAgree,
    MaxMissing,
    MaxImpossible,
    BiallelicOnly,
    SnpsOnly,
    PhaseTokens,
};

// What an option's value is, and so which values it takes.
enum class VcfValueKind {
    Count,         // a whole number, 0 or more (0: the filter is off)
    PositiveCount, // a whole number, 1 or more; not given: the default its help names
    Quality,       // a number, 0 or more (0: the filter is off)
    Share,         // a share from 0 to 1; not given: the filter is off
    Flag,          // on or off
};

// One choice of an import: the command line's option and the window's field for it. `help` says what it does,
// its lines broken where the command line's help breaks them; `label` is the window's name for it and
// `group` the box the window shows it in.
struct VcfOption {
    VcfChoice choice;
    std::string_view flag;     // "--min-dp"
    std::string_view typeName; // the value's name in the command line's usage ("N"); empty for a flag
    VcfValueKind kind;
    std::string_view group;
    std::string_view label;
    std::string_view help;
};

// clang-format off
inline constexpr std::array<VcfOption, 10> kVcfOptions{{
    {VcfChoice::MinDepth, "--min-dp", "N", VcfValueKind::Count,
     "Progeny calls", "Least depth (FORMAT/DP)",
     "A progeny genotype of a smaller FORMAT/DP is missing"},
    {VcfChoice::MinQuality, "--min-gq", "Q", VcfValueKind::Quality,
     "Progeny calls", "Least quality (FORMAT/GQ)",
     "A progeny genotype of a smaller FORMAT/GQ is missing"},
    {VcfChoice::ParentMinDepth, "--parent-min-dp", "N", VcfValueKind::Count,
     "Parents", "Least depth (FORMAT/DP)",
     "A parent's genotype of a smaller FORMAT/DP is missing"},
    {VcfChoice::ParentMinQuality, "--parent-min-gq", "Q", VcfValueKind::Quality,
     "Parents", "Least quality (FORMAT/GQ)",
     "A parent's genotype of a smaller FORMAT/GQ is missing"},
    {VcfChoice::ParentAgree, "--parent-agree", "N", VcfValueKind::PositiveCount,
     "Parents", "Replicates that must agree",
     "How many of a parent's replicates must make its call, more than make any other (default: every\n"
     "replicate with a call makes the same one)"},
    {VcfChoice::MaxMissing, "--max-missing", "P", VcfValueKind::Share,
     "Markers", "Drop markers missing more than",
     "Drop markers missing more than this share of the progeny"},
    {VcfChoice::MaxImpossible, "--max-impossible", "P", VcfValueKind::Share,
     "Markers", "Drop markers impossible in more than",
     "Drop markers with more than this share of progeny genotypes the parents cannot produce"},
    {VcfChoice::BiallelicOnly, "--biallelic-only", "", VcfValueKind::Flag,
     "Markers", "Biallelic sites only",
     "Drop sites with more than two alleles"},
    {VcfChoice::SnpsOnly, "--snps-only", "", VcfValueKind::Flag,
     "Markers", "SNPs only",
     "Drop sites whose alleles are not all single bases"},
    {VcfChoice::PhaseTokens, "--phase-tokens", "", VcfValueKind::Flag,
     "Master file", "Phase tokens",
     "Write the phase token that gives no phase ({0-}, {-0}, {00}) on every marker, for R/qtl's\n"
     "reader (the --format rqtl split) which takes no locus without one"},
}};
// clang-format on

// An option's value in a request, as a number (a flag: 1 or 0); nothing when it is not given (a share that is
// off, a count left to its default).
std::optional<double> VcfOptionValue(const VcfImportRequest& request, const VcfOption& option);
// Sets an option's value in a request; nothing: not given.
void SetVcfOptionValue(VcfImportRequest& request, const VcfOption& option, std::optional<double> value);

// The options of a request that differ from their defaults, as the command line takes them
// ("--min-dp 10 --max-missing 0.2 --phase-tokens"); empty when none does.
std::string VcfOptionsAsArguments(const VcfImportRequest& request);

// The help text in one line, as the window shows it.
std::string VcfOptionHelpLine(const VcfOption& option);

} // namespace quillmar
