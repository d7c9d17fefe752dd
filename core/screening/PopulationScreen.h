// SPDX-License-Identifier: GPL-2.0-or-later
// The checks of individuals and of identical loci of one population, made as its loci pass.
#pragma once

#include "core/screening/DropOptions.h"
#include "core/screening/GenotypeStore.h"
#include "core/screening/LocusSlots.h"
#include "core/screening/PairwiseAgreement.h"
#include "core/screening/ScreenResult.h"
#include "core/screening/ScreeningOptions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Follows a population's loci for the checks that need its genotypes at hand: each locus is held at a few bits a
// genotype (GenotypeStore), counted for each individual, compared pair by pair (PairwiseAgreement) and hashed
// for the bins of each file it is written to; the end of the population judges the individuals, bins the loci
// and decides what the files leave out (DecideDrops), when asked.
class PopulationScreen {
public:
    // A new population, checked with `options`; `drops`, when any is asked for, are decided at its end (the
    // names of its loci are then kept for the record).
    void Reset(const ScreeningOptions& options, const DropOptions& drops);
    // See ReportBuilder::MissingFormsAreValid.
    void MissingFormsAreValid(bool valid) { m_missingForms = valid; }
    // The next locus line of the population: its genotype part (what follows its type token, upper-cased), its
    // type, the files it is written to (bits of GenotypeStore) and its name as the master writes it. Every locus
    // line is given, of whatever type: the drops go by the position of each.
    void Locus(std::string_view part, SegType type, std::uint8_t files, std::string_view name);
    // Judges the population; `labelOf(i)` names individual i as the report does.
    template <typename Label> std::shared_ptr<const ScreenResult> Finish(Label labelOf) {
        std::vector<std::string> labels;
        for (std::size_t i = 0; i < m_n; ++i)
            labels.push_back(labelOf(i));
        return Finish(std::move(labels));
    }
    std::shared_ptr<const ScreenResult> Finish(std::vector<std::string> labels);

    // Chooses the kernel of the pairwise comparisons (see PairwiseAgreement::UseKernel).
    void UseKernel(PairwiseAgreement::Kernel kernel) { m_pairs.UseKernel(kernel); }
    // Compares the pairs on the caller's thread (see PairwiseAgreement::CompareOnCallersThread).
    void CompareOnCallersThread() { m_pairs.CompareOnCallersThread(); }
    // Whether each result keeps every pair's counts (ScreenResult::pairsCompared), not only each individual's
    // most alike.
    void KeepPairs(bool keep) { m_keepPairs = keep; }
    // Bytes held for the population so far.
    std::size_t MemoryUse() const;

private:
    void Start(std::size_t individuals);
    void JudgeIndividuals(ScreenResult& result) const;
    void FindDuplicates(ScreenResult& result) const;

    ScreeningOptions m_options;
    DropOptions m_drops;
    bool m_missingForms = false;
    bool m_keepPairs = false;
    bool m_started = false; // the first locus of a known type has been met: the individuals are known
    std::size_t m_n = 0;
    std::size_t m_screened = 0;
    GenotypeStore m_store;
    LocusSlots m_genotypes;
    PairwiseAgreement m_pairs;
    // Each individual's counts, an array a figure (see IndividualCheck), and the loci of each genotype count, of
    // every type and of each parent's types alone.
    struct Counts {
        std::vector<std::uint32_t> missing, invalid, femaleNotCalled, femaleHeterozygous, maleNotCalled,
            maleHeterozygous;
        std::vector<std::uint32_t> lociOfLength, femaleLociOfLength, maleLociOfLength;
        void Resize(std::size_t n) {
            for (auto* v :
                 {&missing, &invalid, &femaleNotCalled, &femaleHeterozygous, &maleNotCalled, &maleHeterozygous})
                v->assign(n, 0);
            for (auto* v : {&lociOfLength, &femaleLociOfLength, &maleLociOfLength})
                v->assign(n + 1, 0);
        }
    } m_counts;
    std::vector<std::uint8_t> m_values;
    std::vector<std::uint8_t> m_meanings;
    std::vector<std::uint32_t> m_zeroAt;
    // For each file: its loci (by position in the population) and the hash of each one's genotypes there.
    std::array<std::vector<std::uint32_t>, kFileCount> m_fileLoci;
    std::array<std::vector<std::uint64_t>, kFileCount> m_fileHashes;
    // The names of the loci, end to end, when drops are to be recorded.
    std::string m_names;
    std::vector<std::size_t> m_nameEnds;
};

} // namespace quillmar
