// SPDX-License-Identifier: GPL-2.0-or-later
// The fuzz target of the checks of individuals and identical loci of one population.
//
// The input's first byte chooses the settings (compatible bins, missing forms valid, what is dropped); every
// line after it is a locus line as the report hands it over (upper-cased), of whatever type and length.
// Properties:
// - each locus's slots are its genotype tokens read one by one (SlotOf), phase and classification tokens and
//   empty tokens left out, a missing form missing where missing forms are valid;
// - every pair's loci compared and agreeing are those a plain comparison of their values counts;
// - each file's bins are the groups a plain comparison of the loci's meanings makes: identical ones, and with
//   compatible bins R/qtl's order and rule;
// - a dropped locus has a row of the record, a dropped individual too, and a locus leaves only files it is in.
#include "FuzzSupport.h"
#include "core/base/Text.h"
#include "core/report/Segregation.h"
#include "core/screening/LocusBins.h"
#include "core/screening/LocusSlots.h"
#include "core/screening/PopulationScreen.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace quillmar;

namespace {

constexpr std::size_t kMostLoci = 48;

std::vector<std::uint8_t> SlotsOneByOne(std::string_view part, SegType type, bool missingForms) {
    std::vector<std::uint8_t> slots;
    const char* c = part.data();
    const char* const e = c + part.size();
    while (c != e) {
        const std::string_view g = NextToken(c, e);
        if (g.empty() || IsPhaseToken(g) || IsClassificationToken(g))
            continue;
        std::uint8_t s = SlotOf(type, g);
        if (s == kInvalidSlot && missingForms && IsMissingGenotype(g))
            s = kMissingSlot;
        slots.push_back(s);
    }
    return slots;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t settings = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    UpperCaseInPlace(text.data(), text.data() + text.size());
    ScreeningOptions options;
    options.enabled = true;
    options.compatibleBins = (settings & 1) != 0;
    const bool missingForms = (settings & 2) != 0;
    DropOptions drops;
    drops.binned = (settings & 4) != 0;
    drops.flagged = (settings & 8) != 0;
    drops.invalid = (settings & 16) != 0;
    if (settings & 32)
        drops.missing = 0.25;
    if (settings & 64)
        drops.individuals = {"3"};

    PopulationScreen screen;
    screen.KeepPairs(true);
    screen.CompareOnCallersThread();
    screen.MissingFormsAreValid(missingForms);
    screen.Reset(options, drops);
    struct Locus {
        SegType type;
        LocusPhase phase;
        std::uint8_t files;
        std::vector<std::uint8_t> slots;
    };
    std::vector<Locus> loci;
    std::size_t from = 0;
    while (from < text.size() && loci.size() < kMostLoci) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + from, end - from);
        from = end + 1;
        const SegType type = Classify(SegregationTypeOf(line));
        std::string_view rest = line;
        const std::string_view name = CutToken(rest);
        CutToken(rest);
        const SegTypeRow& row = RowOf(type);
        const auto files = static_cast<std::uint8_t>(
            type == SegType::Unknown ? 0
                                     : GenotypeStore::kIntegrated | (row.female ? GenotypeStore::kFemale : 0) |
                                           (row.male ? GenotypeStore::kMale : 0));
        screen.Locus(rest, type, files, name);
        LocusSlots read;
        if (type != SegType::Unknown) {
            read.Read(rest, type, missingForms);
            const auto slots = read.Slots();
            fuzz::Check(std::vector<std::uint8_t>(slots.begin(), slots.end()) ==
                            SlotsOneByOne(rest, type, missingForms),
                        "the slots are the tokens read one by one", std::string(line));
        }
        loci.push_back({type, read.Phase(), files, {read.Slots().begin(), read.Slots().end()}});
    }
    const auto result = screen.Finish([](std::size_t i) { return std::to_string(i + 1); });
    const std::size_t n = result->labels.size();
    // The individuals are those of the first locus of a known type; a locus's genotypes past them are not looked at.
    for (Locus& l : loci)
        if (l.slots.size() > n)
            l.slots.resize(n);

    // Every pair, compared plainly.
    if (result->compared) {
        std::size_t pair = 0;
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = a + 1; b < n; ++b, ++pair) {
                std::uint32_t compared = 0, agreeing = 0;
                for (const Locus& l : loci) {
                    if (l.type == SegType::Unknown)
                        continue;
                    const SegTypeRow& row = RowOf(l.type);
                    const auto value = [&](std::size_t i) -> int {
                        if (i >= l.slots.size() || l.slots[i] >= ClassCount(row))
                            return 0;
                        return HasUnknownAllele(row.classes[l.slots[i]]) ? 0 : l.slots[i] + 1;
                    };
                    const int va = value(a), vb = value(b);
                    compared += va != 0 && vb != 0 ? 1 : 0;
                    agreeing += va != 0 && va == vb ? 1 : 0;
                }
                fuzz::Check(result->pairsCompared[pair] == compared && result->pairsAgreeing[pair] == agreeing,
                            "every pair counts what a plain comparison counts");
            }
    }

    // Each file's bins, made plainly from the meanings.
    for (std::size_t f = 0; f < kFileCount; ++f) {
        std::vector<std::size_t> in;
        std::vector<std::vector<std::uint8_t>> meanings;
        for (std::size_t l = 0; l < loci.size(); ++l) {
            if ((loci[l].files & (1u << f)) == 0)
                continue;
            const LocusBins::Meanings m = LocusBins::MeaningsOf(loci[l].type, loci[l].phase, f);
            std::vector<std::uint8_t> v(n, 0);
            for (std::size_t i = 0; i < loci[l].slots.size(); ++i)
                v[i] = m[loci[l].slots[i]];
            in.push_back(l);
            meanings.push_back(v);
        }
        std::map<std::uint32_t, std::uint32_t> expected;
        if (!options.compatibleBins) {
            for (std::size_t j = 0; j < in.size(); ++j)
                for (std::size_t i = 0; i < j; ++i)
                    if (meanings[i] == meanings[j]) {
                        const auto first = static_cast<std::uint32_t>(in[i]);
                        const std::uint32_t rep = expected.count(first) ? expected[first] : first;
                        expected[first] = rep;
                        expected[static_cast<std::uint32_t>(in[j])] = rep;
                        break;
                    }
        } else {
            std::vector<std::size_t> order(in.size()), called(in.size());
            for (std::size_t k = 0; k < in.size(); ++k) {
                order[k] = k;
                called[k] = static_cast<std::size_t>(
                    std::count_if(meanings[k].begin(), meanings[k].end(), [](std::uint8_t m) { return m != 0; }));
            }
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return called[a] > called[b]; });
            std::vector<long> root(in.size(), -1);
            for (std::size_t p = 0; p < order.size(); ++p)
                for (std::size_t q = p + 1; q < order.size(); ++q) {
                    const std::size_t i = order[p], j = order[q];
                    if (root[j] >= 0)
                        continue;
                    bool holds = true;
                    for (std::size_t t = 0; t < n && holds; ++t)
                        holds = meanings[j][t] == 0 || meanings[i][t] == meanings[j][t];
                    if (holds)
                        root[j] = root[i] >= 0 ? root[i] : static_cast<long>(i);
                }
            for (std::size_t k = 0; k < in.size(); ++k)
                if (root[k] >= 0) {
                    const auto rep = static_cast<std::uint32_t>(in[static_cast<std::size_t>(root[k])]);
                    expected[static_cast<std::uint32_t>(in[k])] = rep;
                    expected[rep] = rep;
                }
        }
        const FileBins& bins = result->bins[f];
        const std::map<std::uint32_t, std::uint32_t> got(bins.members.begin(), bins.members.end());
        fuzz::Check(got == expected, "a file's bins are those of a plain comparison of its loci");
    }

    // Every drop recorded, and a locus left out of files it is in only.
    if (result->drops) {
        const PopulationDrops& d = *result->drops;
        std::size_t individuals = 0, lociRows = 0, lociLeft = 0;
        for (const PopulationDrops::Row& row : d.rows)
            (row.individual ? individuals : lociRows) += 1;
        fuzz::Check(individuals == d.individualsDropped, "every dropped individual has its row");
        for (std::size_t l = 0; l < loci.size(); ++l) {
            const std::uint8_t left = d.FilesLeft(l);
            fuzz::Check((left & 7 & ~loci[l].files) == 0, "a locus leaves only files it is in");
            if (left & PopulationDrops::kWholeLocus)
                ++lociLeft;
            else
                lociLeft += static_cast<std::size_t>(__builtin_popcount(left & 7));
        }
        fuzz::Check(lociRows == lociLeft, "every locus dropped has a row for each file it leaves");
    }
    return 0;
}
