// SPDX-License-Identifier: GPL-2.0-or-later
// The OneMap format: its types and codes for each meaning, its names and its first lines.
#include "core/formats/OnemapFormat.h"

#include "core/formats/IndividualFieldsLine.h"

namespace quillmar {

namespace {

// OneMap's types, as its lines name them.
enum class OnemapType { A1, A2, B37, C8, D110, D215 };

constexpr std::string_view TypeText(OnemapType t) {
    switch (t) {
    case OnemapType::A1:
        return "A.1";
    case OnemapType::A2:
        return "A.2";
    case OnemapType::B37:
        return "B3.7";
    case OnemapType::C8:
        return "C.8";
    case OnemapType::D110:
        return "D1.10";
    case OnemapType::D215:
        return "D2.15";
    }
    return {};
}

// The type of a file's line of a locus of `row`: both parents' alleles where the line carries both, the
// parent's own where it carries one.
OnemapType TypeOf(const SegTypeRow& row, std::size_t file, std::size_t form) {
    if (row.female && row.male) {
        if (row.twoAllele == SegType::HKxHK)
            return form == 0 ? OnemapType::B37 : OnemapType::C8;
        if (file == 0)
            return row.type == SegType::ABxCD ? OnemapType::A1 : OnemapType::A2;
        return file == 1 ? OnemapType::D110 : OnemapType::D215;
    }
    return row.female ? OnemapType::D110 : OnemapType::D215;
}

// OneMap's code of a genotype of a line of type `t` (`form` for C.8); empty for none ("-").
std::string_view CodeOf(OnemapType t, std::size_t form, Meaning m) {
    const unsigned char f = FemaleOf(m);
    const unsigned char g = MaleOf(m);
    const bool both = m < kMissing && f != kUnknownAllele && g != kUnknownAllele;
    switch (t) {
    case OnemapType::A1: {
        constexpr std::string_view codes[2][2] = {{"ac", "ad"}, {"bc", "bd"}};
        return both ? codes[f][g] : std::string_view();
    }
    case OnemapType::A2: {
        // The female's allele first: "ba" has the female's b and the male's a.
        constexpr std::string_view codes[2][2] = {{"a", "ac"}, {"ba", "bc"}};
        return both ? codes[f][g] : std::string_view();
    }
    case OnemapType::B37:
        if (!both)
            return {};
        return f == g ? (f == 0 ? "a" : "b") : "ab";
    case OnemapType::C8:
        // "a" the dominant score, "o" the other homozygote.
        if (m == (form == 1 ? kDominantFirst : kDominantSecond))
            return "a";
        if (both && f == g && f == (form == 1 ? 1 : 0))
            return "o";
        return {};
    case OnemapType::D110:
        return m < kMissing && f != kUnknownAllele ? (f == 0 ? "a" : "ab") : std::string_view();
    case OnemapType::D215:
        return m < kMissing && g != kUnknownAllele ? (g == 0 ? "a" : "ab") : std::string_view();
    }
    return {};
}

} // namespace

std::unique_ptr<FileFormat> MakeOnemapFormat() {
    return std::make_unique<OnemapFormat>();
}

bool OnemapFormat::HasLine(const SegTypeRow& row, std::size_t file) const {
    return file == 0 || (file == 1 ? row.female : row.male);
}

std::size_t OnemapFormat::FormOf(const SegTypeRow& row, std::size_t /*file*/, const LocusGenotypes& genotypes) const {
    if (row.twoAllele != SegType::HKxHK)
        return 0;
    const std::size_t scored = genotypes.Count() - genotypes.CountOf(kMissing) - genotypes.CountOf(kInvalid);
    const auto only = [&](Meaning dominant, Meaning homozygote) {
        return genotypes.CountOf(dominant) > 0 && genotypes.CountOf(dominant) + genotypes.CountOf(homozygote) == scored;
    };
    if (only(kDominantFirst, MeaningFrom(1, 1)))
        return 1;
    if (only(kDominantSecond, MeaningFrom(0, 0)))
        return 2;
    return 0;
}

MarkerTableFormat::LineForm OnemapFormat::MakeForm(const SegTypeRow& row, std::size_t file, std::size_t form) const {
    const OnemapType type = TypeOf(row, file, form);
    const bool female = type != OnemapType::D215;
    const bool male = type != OnemapType::D110;
    LineForm made;
    made.start.append(" ").append(TypeText(type));
    for (std::size_t i = 0; i < kMeanings; ++i) {
        const auto m = static_cast<Meaning>(i);
        const std::string_view code = CodeOf(type, form, m);
        made.genotypes[i].append(" ").append(code.empty() ? "-" : code);
        // A genotype written "-" though it tells an allele of a parent the line carries.
        const bool tells =
            IsDominant(m) ||
            (m < kMissing && ((female && FemaleOf(m) != kUnknownAllele) || (male && MaleOf(m) != kUnknownAllele)));
        made.lost[i] = code.empty() && tells;
    }
    return made;
}

void OnemapFormat::StartLine(std::string& line, std::string_view name, std::size_t /*number*/) const {
    line.push_back('*');
    line.append(name);
}

std::string_view OnemapFormat::MarkerNameFault(std::string_view name) const {
    if (name.starts_with('*'))
        return "a leading *";
    if (name.find(',') != std::string_view::npos)
        return "a comma";
    return {};
}

std::string_view OnemapFormat::IndividualNameFault(std::string_view name) const {
    if (name.find_first_of(" \t") != std::string_view::npos)
        return "a blank";
    if (name.starts_with('"') || name.starts_with('\''))
        return "a leading quote";
    return MarkerNameFault(name);
}

std::vector<HeadLine> OnemapFormat::HeadOf(std::size_t /*file*/, long long loci, const IndividualNames& names) const {
    std::string counts = std::to_string(names.size()) + " " + std::to_string(loci) + " 0 0 0";
    return {"data type outcross", std::move(counts),
            HeadLine(std::make_shared<IndividualFieldsLine>(std::string(), " ", names))};
}

void OnemapFormat::AddWarnings(std::vector<std::string>& out, std::string_view shownBaseName, bool written) const {
    constexpr std::string_view kFiles[] = {"integrated", "female", "male"};
    if (!written || IntegratedOnly() || LinesIn(0) == 0)
        return;
    for (std::size_t file = 1; file < 3; ++file)
        if (LinesIn(file) == 0)
            out.push_back(std::string(shownBaseName) + ": its " + std::string(kFiles[file]) +
                          " file holds no marker, and OneMap reads no file without one");
}

} // namespace quillmar
