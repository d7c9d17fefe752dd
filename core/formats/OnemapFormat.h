// SPDX-License-Identifier: GPL-2.0-or-later
// The output format for OneMap's reader of raw files (read_onemap) of an outcross: "data type outcross", the
// counts line, the individuals' names, then a line "*NAME TYPE codes" per marker in OneMap's types and codes.
#pragma once

#include "core/formats/MarkerTableFormat.h"

namespace quillmar {

// OneMap's types of a full-sib family, by the notation of Wu et al. (2002): A.1 (<abxcd>), A.2 (<abxac>,
// <efxeg>), B3.7 (<abxab>, <hkxhk>), D1.10 (<abxaa>, <lmxll>, a female line) and D2.15 (<aaxab>, <nnxnp>, a male
// line); a locus of both parents scored only dominantly ("h-" and "kk") is C.8. OneMap reads its genotypes
// separated by blanks, "-" for missing.
class OnemapFormat final : public MarkerTableFormat {
public:
    OutputFormat Format() const override { return OutputFormat::Onemap; }

private:
    std::string_view ProgramName() const override { return "OneMap"; }
    std::string_view MissingText() const override { return "-"; }
    bool HasLine(const SegTypeRow& row, std::size_t file) const override;
    // C.8 for a <hkxhk> or <abxab> locus whose scores are "h-" and "kk" only (form 1), or "k-" and "hh" (form 2).
    std::size_t FormOf(const SegTypeRow& row, std::size_t file, const LocusGenotypes& genotypes) const override;
    LineForm MakeForm(const SegTypeRow& row, std::size_t file, std::size_t form) const override;
    // "*NAME".
    void StartLine(std::string& line, std::string_view name, std::size_t number) const override;
    // OneMap reads its fields with R's scan: a blank ends an individual's name, a quote at its start opens a
    // quoted field (a marker's name follows its "*"); a leading "*" and a comma are what OneMap's marker lines
    // are told by.
    std::string_view MarkerNameFault(std::string_view name) const override;
    std::string_view IndividualNameFault(std::string_view name) const override;
    bool NeedsUniqueMarkerNames() const override { return true; }
    std::vector<HeadLine> HeadOf(std::size_t file, long long loci, const IndividualNames& names) const override;
    // A file of no marker (a parent none of the population's loci segregate in), which OneMap does not load.
    void AddWarnings(std::vector<std::string>& out, std::string_view shownBaseName, bool written) const override;
};

} // namespace quillmar
