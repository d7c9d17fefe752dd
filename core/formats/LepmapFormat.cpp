// SPDX-License-Identifier: GPL-2.0-or-later
// The Lep-MAP3 format: the likelihoods of each meaning, its names and its pedigree lines.
#include "core/formats/LepmapFormat.h"

#include "core/formats/IndividualFieldsLine.h"

#include <array>

namespace quillmar {

namespace {

// Lep-MAP3's number of the unordered genotype of alleles x and y (0 to 3 for A, C, G, T): AA AC AG AT CC CG CT
// GG GT TT.
constexpr std::size_t GenotypeNumber(std::size_t x, std::size_t y) {
    if (x > y)
        return GenotypeNumber(y, x);
    constexpr std::size_t firsts[4] = {0, 4, 7, 9};
    return firsts[x] + (y - x);
}

// The ten likelihoods of a genotype that is one of `allowed`, each after a blank but the first.
std::string Likelihoods(const std::array<bool, 10>& allowed) {
    std::string text;
    for (std::size_t j = 0; j < 10; ++j) {
        if (j > 0)
            text.push_back(' ');
        text.append(allowed[j] ? "1" : "0.001");
    }
    return text;
}

// The alleles of a type as Lep-MAP3 numbers them: each letter the type names, in order of its first naming.
struct Alleles {
    std::array<char, 4> letters{};
    std::size_t count = 0;
    explicit Alleles(const SegTypeRow& row) {
        for (const char c : {row.femaleAlleles[0], row.femaleAlleles[1], row.maleAlleles[0], row.maleAlleles[1]}) {
            bool known = false;
            for (std::size_t i = 0; i < count; ++i)
                known = known || letters[i] == c;
            if (!known)
                letters[count++] = c;
        }
    }
    std::size_t Of(char c) const {
        for (std::size_t i = 0; i < count; ++i)
            if (letters[i] == c)
                return i;
        return 0;
    }
};

} // namespace

std::unique_ptr<FileFormat> MakeLepmapFormat() {
    return std::make_unique<LepmapFormat>();
}

MarkerTableFormat::LineForm LepmapFormat::MakeForm(const SegTypeRow& row, std::size_t /*file*/,
                                                   std::size_t /*form*/) const {
    const Alleles alleles(row);
    const auto parent = [&](const char(&pair)[2]) {
        std::array<bool, 10> allowed{};
        allowed[GenotypeNumber(alleles.Of(pair[0]), alleles.Of(pair[1]))] = true;
        return Likelihoods(allowed);
    };
    LineForm made;
    made.start.append("\t").append(parent(row.femaleAlleles)).append("\t").append(parent(row.maleAlleles));
    for (std::size_t i = 0; i < kMeanings; ++i) {
        const auto m = static_cast<Meaning>(i);
        std::array<bool, 10> allowed{};
        if (m == kMissing || m == kInvalid) {
            allowed.fill(true);
        } else {
            // Every pair of the parents' alleles the genotype allows: an unknown allele is either of its
            // parent's; a dominant score is any pair holding its allele.
            for (unsigned char f = 0; f < 2; ++f)
                for (unsigned char g = 0; g < 2; ++g) {
                    const char x = row.femaleAlleles[f];
                    const char y = row.maleAlleles[g];
                    bool fits;
                    if (IsDominant(m)) {
                        const char a = row.femaleAlleles[m == kDominantFirst ? 0 : 1];
                        fits = x == a || y == a;
                    } else {
                        fits = (FemaleOf(m) == kUnknownAllele || FemaleOf(m) == f) &&
                               (MaleOf(m) == kUnknownAllele || MaleOf(m) == g);
                    }
                    if (fits)
                        allowed[GenotypeNumber(alleles.Of(x), alleles.Of(y))] = true;
                }
        }
        made.genotypes[i].append("\t").append(Likelihoods(allowed));
    }
    return made;
}

void LepmapFormat::StartLine(std::string& line, std::string_view name, std::size_t number) const {
    line.append(name);
    line.push_back('\t');
    line.append(std::to_string(number));
}

std::string_view LepmapFormat::MarkerNameFault(std::string_view name) const {
    return name.find('#') != std::string_view::npos ? "a #, where Lep-MAP3's comments start" : std::string_view();
}

std::string_view LepmapFormat::IndividualNameFault(std::string_view name) const {
    if (name.find('\t') != std::string_view::npos)
        return "a TAB";
    if (name == "0")
        return "Lep-MAP3's name for no parent";
    if (name == kFemale || name == kMale)
        return "the name of a parent";
    return MarkerNameFault(name);
}

std::string_view LepmapFormat::BaseNameFault(std::string_view baseName) const {
    return MarkerNameFault(baseName);
}

std::vector<HeadLine> LepmapFormat::HeadOf(std::size_t /*file*/, long long /*loci*/,
                                           const IndividualNames& names) const {
    // Family, name, father, mother, sex (1 male, 2 female, 0 unknown), phenotype; the parents first, then
    // each individual: of the family, named, of the two parents, of unknown sex.
    const std::string family(BaseName());
    const std::string parents[6][2] = {
        {family, family}, {std::string(kFemale), std::string(kMale)}, {"0", "0"}, {"0", "0"}, {"2", "1"}, {"0", "0"}};
    const std::string fields[6] = {family, "", std::string(kMale), std::string(kFemale), "0", "0"};
    std::vector<HeadLine> lines;
    for (std::size_t i = 0; i < 6; ++i) {
        std::string start = "CHR\tPOS\t" + parents[i][0] + "\t" + parents[i][1];
        lines.emplace_back(i == 1 ? std::make_shared<IndividualFieldsLine>(std::move(start), "\t", names)
                                  : std::make_shared<IndividualFieldsLine>(std::move(start), "\t", names, fields[i]));
    }
    return lines;
}

} // namespace quillmar
