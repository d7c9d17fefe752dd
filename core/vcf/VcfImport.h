// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a VCF or BCF of CP families and writing their master locus file: the request, the front end's
// hooks, and the import itself.
#pragma once

#include "core/base/SplitError.h"
#include "core/vcf/VcfSummary.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// A failure caused by an input file (the VCF, a popmap, a sample list): what() is the reason, File() the file's
// name as shown, Line() its line where one caused it.
class VcfFileError : public SplitError {
public:
    VcfFileError(std::string file, const std::string& message, std::size_t line = 0)
        : SplitError(message, line), m_file(std::move(file)) {}
    const std::string& File() const { return m_file; }
    // "FILE[:LINE]: reason", as the window shows it.
    std::string Whole() const {
        std::string whole = m_file;
        if (Line() != 0)
            whole.append(1, ':').append(std::to_string(Line()));
        return whole.append(": ").append(what());
    }

private:
    std::string m_file;
};

// One family of the VCF: its population name and its samples by role. Parents may be given several times
// (replicates). No progeny: every sample that is not a parent of some family.
struct Family {
    std::string name;
    std::vector<std::string> female, male, progeny;
};

// What makes a genotype missing and a site dropped.
struct VcfFilters {
    int minDepth = 0;       // progeny genotypes with a smaller FORMAT/DP are missing
    double minQuality = 0;  // ... with a smaller FORMAT/GQ
    int parentMinDepth = 0; // the same for the parents' replicates
    double parentMinQuality = 0;
    // How many of a parent's replicates must make its call (at most as many as it has), and more than make
    // any other call; 0: every replicate with a call makes the same one.
    int parentAgree = 0;
    std::optional<double> maxMissing;    // drop markers missing more than this share of the progeny
    std::optional<double> maxImpossible; // drop markers with more than this share of impossible genotypes
    bool biallelicOnly = false;
    bool snpsOnly = false;
};

// The most threads that decompress a VCF beside the one reading it.
constexpr int kMostReadThreads = 64;
// How many threads decompress a bgzipped VCF or a BCF beside the one reading it when the user does not say:
// the machine's cores, at most 4 (more gain little: the reading thread is then the limit).
int DefaultReadThreads();

struct VcfImportRequest {
    std::filesystem::path vcf;
    std::string vcfShown; // the VCF's name in messages
    std::vector<Family> families;
    VcfFilters filters;
    std::filesystem::path master;
    std::string masterShown;
    // Write the phase token that says nothing of the phase ("{0-}", "{-0}", "{00}") on every marker, for
    // readers that take no locus without one. The calls' own phase ("0|1") is never used.
    bool phaseTokens = false;
    // Read no more than this many sites (0: all), for a preview.
    std::uint64_t maxSites = 0;
    std::filesystem::path dropped; // one row per dropped site; none when empty
    std::string droppedShown;
    // Threads decompressing a bgzipped VCF or a BCF beside the reading one (0: none; at most kMostReadThreads).
    // A plain or gzip (not bgzip) VCF is read by the reading thread alone.
    int threads = DefaultReadThreads();
};

// What a front end supplies to an import.
class VcfImportHost {
public:
    virtual ~VcfImportHost() = default;
    // Asked now and then: true ends the import with RunStopped, nothing written.
    virtual bool StopRequested() { return false; }
    // The bytes of the VCF read so far and its size.
    virtual void Progress(std::uint64_t /*done*/, std::uint64_t /*total*/) {}
    // Something the user must know although the import goes on.
    virtual void Warning(std::string_view /*text*/) {}
};

// Reads the VCF record by record and writes the master file (and the table of dropped sites, which may not be
// the master file), each complete or not at all; both are names the user gave (see TargetRule::Given: "-" is
// standard output). Failures throw SplitError naming the file and, where one caused it, the record: among them
// a line longer than a master file's longest, a last line without its line end that ends inside its record,
// and a VCF written to while it was read. Samples are found by their names as the VCF holds them or as they
// are shown (see VcfSamples); the names of individuals, markers and populations are written in a form that
// cannot change the master file's structure (see MasterNames.h), each changed name named in a warning.
VcfSummary ImportVcf(const VcfImportRequest& request, VcfImportHost& host);

// The sample names of a VCF, read from its header alone, as they are shown and matched (see VcfSamples): in
// UTF-8, a name that is not UTF-8 read as Windows-1252.
std::vector<std::string> VcfSampleNames(const std::filesystem::path& vcf, const std::string& shown);

// The default name of the master file of a VCF: its name without ".vcf", ".vcf.gz", ".vcf.bgz" or ".bcf",
// with ".loc".
std::string MasterNameFor(std::string_view vcfFileName);

} // namespace quillmar
