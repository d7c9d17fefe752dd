// SPDX-License-Identifier: GPL-2.0-or-later
// The import of a VCF or BCF: htslib reads every record, each family's marker lines go into the master file.
#include "core/vcf/VcfImport.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/files/OutputFile.h"
#include "core/files/OutputTarget.h"
#include "core/files/TemporaryFile.h"
#include "core/platform/Platform.h"
#include "core/reading/LineReader.h"
#include "core/reading/MasterFileSource.h"
#include "core/vcf/MasterNames.h"
#include "core/vcf/SampleValues.h"
#include "core/vcf/SiteCoding.h"
#include "core/vcf/VcfSamples.h"
#include "core/vcf/VcfTextLines.h"

#include <htslib/bgzf.h>
#include <htslib/hfile.h>
#include <htslib/hts.h>
#include <htslib/hts_log.h>
#include <htslib/vcf.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace quillmar {

namespace {

// htslib prints its own messages on standard error; ours name the file and the record instead.
class QuietHtslib {
public:
    // The log level is global to htslib, so the old one is kept and put back when the object goes,
    // also when an exception ends the import. A copy would restore it twice, hence no copying.
    QuietHtslib() : m_old(hts_get_log_level()) { hts_set_log_level(HTS_LOG_OFF); }
    ~QuietHtslib() { hts_set_log_level(m_old); }
    QuietHtslib(const QuietHtslib&) = delete;
    QuietHtslib& operator=(const QuietHtslib&) = delete;

private:
    htsLogLevel m_old;
};

// What reading the next record gave.
enum class Got {
    Record,     // a record (its error code may still say it is damaged)
    End,        // the end of the file
    Damaged,    // the stream failed: a read error, a compressed stream cut short
    Unreadable, // a line htslib cannot parse
    TooLong,    // a line without its end within the limit
    CutShort,   // the last line, without its line end, ends inside the record
};

// Whether the last line of a VCF's text, which has no line end, was cut inside the record: it has fewer
// columns than the header, or its last sample's genotype has fewer alleles than the others' (a cut in "0/1"
// leaves "0"). `samples` is the header's count.
bool EndsInsideTheRecord(std::string_view line, int samples) {
    std::vector<std::string_view> columns;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        columns.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    const std::size_t expected = samples > 0 ? 9 + static_cast<std::size_t>(samples) : 8;
    if (columns.size() < expected)
        return true;
    if (samples == 0 || !(columns[8] == "GT" || columns[8].starts_with("GT:")))
        return false;
    const auto alleles = [](std::string_view cell) {
        const std::string_view gt = cell.substr(0, cell.find(':'));
        std::size_t n = 1;
        for (const char c : gt)
            n += c == '/' || c == '|' ? 1 : 0;
        return n;
    };
    std::size_t most = 0;
    for (std::size_t c = 9; c + 1 < columns.size(); ++c)
        most = std::max(most, alleles(columns[c]));
    return alleles(columns.back()) < most;
}

// The start of a VCF line's FORMAT column, after its eighth tab; null when it has none, or when a NUL before it
// would end htslib's reading of the line's first columns.
const char* FormatColumn(const kstring_t& line) {
    const char* p = line.s;
    const char* end = line.s + line.l;
    for (int tabs = 0; tabs < 8; ++tabs) {
        p = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)));
        if (p == nullptr)
            return nullptr;
        ++p;
    }
    return std::memchr(line.s, '\0', static_cast<std::size_t>(p - line.s)) == nullptr ? p : nullptr;
}

// An open VCF or BCF with its header. A VCF's text is read line by line here, each line bounded in length
// (see VcfTextLines): its sample columns are read by SampleValues where it can, its other columns (and the
// whole line where SampleValues cannot) parsed by htslib; a BCF is read by htslib. `threads` threads
// decompress a bgzipped VCF or a BCF beside the reading one (none: 0).
class VcfReader {
public:
    VcfReader(const std::filesystem::path& path, const std::string& shown, int threads = 0) : m_shown(shown) {
        errno = 0;
        // "-" is standard input, read once as it comes.
        const int fd = IsStandardInputName(path) ? StandardInputDescriptor() : OpenReadDescriptor(path);
        if (fd < 0)
            throw SplitError("Cannot open file " + shown + ": " + IoErrorMessage(errno != 0 ? errno : ENOENT));
        hFILE* hfile = hdopen(fd, "r");
        if (hfile == nullptr) {
            const int saved = errno;
            CloseReadDescriptor(fd);
            throw SplitError("Cannot open file " + shown + ": " + IoErrorMessage(saved != 0 ? saved : EIO));
        }
        m_fd = fd;
        // What the file is as reading begins, to tell at the end whether it was written meanwhile.
        m_stamp = StampOf(fd);
        std::error_code ec;
        m_size = IsStandardInputName(path) ? 0 : std::filesystem::file_size(path, ec);
        if (ec)
            m_size = 0;
        m_file = hts_hopen(hfile, shown.c_str(), "r");
        if (m_file == nullptr) {
            hclose_abruptly(hfile);
            throw VcfFileError(shown, "not a VCF or BCF file");
        }
        // A failure from here on leaves the constructor: close what is open first.
        try {
            const htsFormat* format = hts_get_format(m_file);
            if (format->category != variant_data || (format->format != vcf && format->format != bcf))
                Fail("not a VCF or BCF file");
            // A bgzip file ends with an empty block: without it the file was cut short.
            if (format->compression == bgzf && hts_check_EOF(m_file) == 0)
                Fail("the file is truncated (its bgzip end-of-file block is missing)");
            // Only bgzip (and so BCF) is split into blocks that threads can decompress; a thread that cannot
            // be started leaves the reading to this one. htslib's Windows build has its threads from MinGW's
            // POSIX threads.
            if (format->compression == bgzf && threads > 0)
                hts_set_threads(m_file, std::min(threads, kMostReadThreads));
            if (format->format == vcf) {
                m_lines = std::make_unique<VcfTextLines>(m_file);
                m_header = ReadTextHeader();
            } else {
                m_header = bcf_hdr_read(m_file);
            }
            if (m_header == nullptr)
                Fail("cannot read the VCF header");
        } catch (...) {
            m_lines.reset();
            hts_close(m_file);
            throw;
        }
        const htsFormat* format = hts_get_format(m_file);
        m_compressed = format->compression != no_compression;
    }
    ~VcfReader() {
        m_lines.reset();
        if (m_header != nullptr)
            bcf_hdr_destroy(m_header);
        if (m_file != nullptr)
            hts_close(m_file);
    }
    VcfReader(const VcfReader&) = delete;
    VcfReader& operator=(const VcfReader&) = delete;

    [[noreturn]] void Fail(const std::string& reason) const { throw VcfFileError(m_shown, reason); }

    bcf_hdr_t* Header() const { return m_header; }
    // A VCF's sample columns are read into `values` as each line is read, where it can (see SampleValues).
    void ReadSamplesInto(SampleValues* values) { m_values = values; }
    // Whether the values of the record read last are in that SampleValues already; else they are the record's.
    bool SamplesRead() const { return m_samplesRead; }
    // The next record into `rec`.
    Got Read(bcf1_t* rec) {
        m_samplesRead = false;
        if (!m_lines) {
            const int status = bcf_read(m_file, m_header, rec);
            if (status == -1 && rec->errcode == 0)
                return Got::End;
            return status == 0 ? Got::Record : status == -1 ? Got::Unreadable : Got::Damaged;
        }
        bool ended = false;
        switch (m_lines->Next(ended)) {
        case VcfTextLines::Status::End:
            return Got::End;
        case VcfTextLines::Status::TooLong:
            return Got::TooLong;
        case VcfTextLines::Status::ReadError:
            return Got::Damaged;
        case VcfTextLines::Status::Line:
            break;
        }
        kstring_t& line = m_lines->Line();
        const bool cut = !ended && EndsInsideTheRecord(std::string_view(line.s, line.l), bcf_hdr_nsamples(m_header));
        if (!cut && m_values != nullptr) {
            const char* format = FormatColumn(line);
            m_samplesRead = format != nullptr && m_values->FromText(format, line.s + line.l);
        }
        // With the sample columns read, htslib parses the line up to its INFO column only.
        rec->max_unpack = m_samplesRead ? BCF_UN_SHR : 0;
        const int status = vcf_parse(&line, m_header, rec);
        if (cut)
            return Got::CutShort;
        if (status != 0)
            return status == -1 ? Got::Unreadable : Got::Damaged;
        return Got::Record;
    }
    // Whether the file was written to since it was opened (a file rewritten in place while it is read gives
    // the records of two files). Never for a file that is not a regular file.
    bool Changed() const { return m_stamp && StampOf(m_fd) != m_stamp; }
    std::uint64_t Size() const { return m_size; }
    // The bytes of the file read so far (of the compressed file where it is compressed).
    std::uint64_t Position() const {
        if (m_compressed && m_file->fp.bgzf != nullptr)
            return static_cast<std::uint64_t>(m_file->fp.bgzf->block_address);
        if (!m_compressed && m_file->fp.hfile != nullptr)
            return static_cast<std::uint64_t>(htell(m_file->fp.hfile));
        return 0;
    }
    std::vector<std::string> Samples() const {
        std::vector<std::string> samples;
        for (int i = 0; i < bcf_hdr_nsamples(m_header); ++i)
            samples.emplace_back(m_header->samples[i]);
        return samples;
    }

private:
    // A VCF's header as htslib reads it (empty lines skipped, up to the "#CHROM" line), each line bounded in
    // length; null when there is none.
    bcf_hdr_t* ReadTextHeader() {
        std::unique_ptr<kstring_t, void (*)(kstring_t*)> text(new kstring_t{0, 0, nullptr}, [](kstring_t* t) {
            std::free(t->s);
            delete t;
        });
        for (;;) {
            bool ended = false;
            const VcfTextLines::Status status = m_lines->Next(ended);
            if (status == VcfTextLines::Status::TooLong)
                Fail("header line " + std::to_string(m_lines->Count() + 1) + ": line too long: no line end within " +
                     std::to_string(LineReader::kLongestLine) + " bytes");
            if (status != VcfTextLines::Status::Line)
                break;
            const kstring_t& line = m_lines->Line();
            if (line.l == 0)
                continue;
            if (line.s[0] != '#')
                return nullptr;
            if (kputsn(line.s, line.l, text.get()) < 0 || kputc('\n', text.get()) < 0)
                throw std::bad_alloc();
            if (line.s[1] != '#')
                break;
        }
        if (text->s == nullptr)
            return nullptr;
        bcf_hdr_t* header = bcf_hdr_init("r");
        if (header == nullptr)
            throw std::bad_alloc();
        if (bcf_hdr_parse(header, text->s) < 0) {
            bcf_hdr_destroy(header);
            return nullptr;
        }
        return header;
    }

    std::string m_shown;
    int m_fd = -1;
    std::optional<FileStamp> m_stamp;
    htsFile* m_file = nullptr;
    std::unique_ptr<VcfTextLines> m_lines;
    bcf_hdr_t* m_header = nullptr;
    std::uint64_t m_size = 0;
    bool m_compressed = false;
    SampleValues* m_values = nullptr;
    bool m_samplesRead = false;
};

// A genotype of one sample at one site, after the genotype filters.
enum class CallState { Called, NotCalled, PartlyCalled, NotDiploid, LowDepth, LowQuality };

// The per-sample values of a site that the rules read.
struct SiteValues {
    const int32_t* gt = nullptr;
    int ploidy = 0;
    const int32_t* depth = nullptr;
    int depthPer = 0;
    const float* qualityFloat = nullptr;
    const int32_t* qualityInt = nullptr;
    int qualityPer = 0;
    // The arrays outlive a site and may still hold an earlier site's numbers; these flags say
    // whether the current record gave any.
    bool haveDepth = false, haveQuality = false;

    // How many alleles the call of sample `s` has, called or not (0 when the site has no genotypes).
    int Ploidy(int s) const {
        if (ploidy <= 0)
            return 0;
        const int32_t* p = gt + static_cast<std::ptrdiff_t>(s) * ploidy;
        int n = 0;
        while (n < ploidy && p[n] != bcf_int32_vector_end)
            ++n;
        return n;
    }

    // The call of sample `s`; its alleles in `pair` when called.
    CallState Call(int s, AllelePair& pair, int minDepth, double minQuality) const {
        // A ploidy of 0 means that the record has no usable GT, so gt must not be read.
        if (ploidy <= 0)
            return CallState::NotCalled;
        const int32_t* p = gt + static_cast<std::ptrdiff_t>(s) * ploidy;
        // n counts the alleles written, called those that are not missing. "0/1" gives 2 and 2,
        // "0/." gives 2 and 1, a haploid "1" gives 1 and 1.
        int n = 0, called = 0, alleles[2] = {-1, -1};
        for (int i = 0; i < ploidy && p[i] != bcf_int32_vector_end; ++i, ++n)
            if (!bcf_gt_is_missing(p[i])) {
                // Just two alleles are stored, so a triploid call cannot write past the array,
                // while called still counts on.
                if (called < 2)
                    alleles[called] = bcf_gt_allele(p[i]);
                ++called;
            }
        // Tested before the ploidy, so that a lone "." reads as not called. In the other order it
        // would be not diploid and drop the marker for the whole family.
        if (called == 0)
            return CallState::NotCalled;
        if (n != 2)
            return CallState::NotDiploid;
        if (called == 1)
            return CallState::PartlyCalled;
        // The pair is filled before the filters run, so it is also set on LowDepth and LowQuality;
        // callers may use it on Called alone.
        pair = AllelePair::Of(alleles[0], alleles[1]);
        // A value the caller did not give counts as too low: the call cannot be shown to pass.
        if (minDepth > 0) {
            const int32_t d = haveDepth ? depth[static_cast<std::ptrdiff_t>(s) * depthPer] : bcf_int32_missing;
            if (d == bcf_int32_missing || d == bcf_int32_vector_end || d < minDepth)
                return CallState::LowDepth;
        }
        if (minQuality > 0) {
            // Starts below any threshold that gets here, so a missing quality ends as LowQuality.
            double q = -1;
            if (haveQuality && qualityFloat != nullptr) {
                const float v = qualityFloat[static_cast<std::ptrdiff_t>(s) * qualityPer];
                // htslib marks missing floats with NaN patterns. A NaN is never less than the
                // threshold, so without this test a missing quality would pass the filter.
                if (!bcf_float_is_missing(v) && !bcf_float_is_vector_end(v))
                    q = v;
            } else if (haveQuality && qualityInt != nullptr) {
                const int32_t v = qualityInt[static_cast<std::ptrdiff_t>(s) * qualityPer];
                if (v != bcf_int32_missing && v != bcf_int32_vector_end)
                    q = v;
            }
            if (q < minQuality)
                return CallState::LowQuality;
        }
        return CallState::Called;
    }
};

// One family's samples (as indices of the VCF's samples), counts and output.
struct FamilyWork {
    const Family* family = nullptr;
    FamilySummary* summary = nullptr;
    std::vector<int> female, male, progeny;
    // Every family but the first writes into a scratch file, appended to the master at the end.
    std::unique_ptr<TemporaryFile> scratch = std::make_unique<TemporaryFile>();
    std::string pending;
    // Per site: each progeny's code (empty: missing) and why it is missing.
    std::vector<std::string_view> codes;
    std::vector<int> reasons;
    // The sites dropped for calls that are not diploid, by the number of alleles of the first such call.
    std::map<int, std::uint64_t> ploidies;
};

// The call of a parent from its replicates; false with the reason when there is none.
bool ParentCall(const SiteValues& values, const std::vector<int>& replicates, const VcfFilters& filters,
                AllelePair& call, DropReason& reason) {
    // The distinct genotypes seen among the replicates, with counts[i] telling how often calls[i]
    // came. The order is that of first appearance.
    AllelePair calls[8];
    int counts[8] = {};
    int distinct = 0, total = 0;
    for (const int s : replicates) {
        AllelePair pair;
        const CallState state = values.Call(s, pair, filters.parentMinDepth, filters.parentMinQuality);
        // One replicate that is not diploid rules the parent out, whatever the others say.
        if (state == CallState::NotDiploid) {
            reason = DropReason::Ploidy;
            return false;
        }
        // Replicates without a usable call are passed over and do not count in total, so they
        // neither support nor contradict a genotype.
        if (state != CallState::Called)
            continue;
        ++total;
        int i = 0;
        while (i < distinct && !(calls[i] == pair))
            ++i;
        if (i == distinct) {
            // Four alleles allow ten genotypes, more than the array holds. A ninth distinct one is
            // reported as disagreement instead of being written past the end.
            if (distinct == 8) {
                reason = DropReason::ParentsDisagree;
                return false;
            }
            calls[distinct++] = pair;
        }
        ++counts[i];
    }
    if (total == 0) {
        reason = DropReason::ParentMissing;
        return false;
    }
    int best = 0;
    for (int i = 1; i < distinct; ++i)
        if (counts[i] > counts[best])
            best = i;
    // With parentAgree 0 the called replicates must all give the same genotype, and one called
    // replicate is enough. Otherwise the most frequent genotype needs parentAgree votes, or the
    // number of replicates if that is smaller, and more than half of the calls. With parentAgree
    // 2, calls 0/1, 0/1, 1/1 give 0/1: 2 votes, and 4 is more than 3. Two votes against two fail,
    // as 4 is not more than 4.
    if (filters.parentAgree == 0) {
        if (distinct > 1) {
            reason = DropReason::ParentsDisagree;
            return false;
        }
    } else if (counts[best] < std::min<int>(filters.parentAgree, static_cast<int>(replicates.size())) ||
               2 * counts[best] <= total) {
        // A single genotype with too few votes is not a contradiction: too few replicates were
        // called, so the parent counts as missing.
        reason = distinct > 1 ? DropReason::ParentsDisagree : DropReason::ParentMissing;
        return false;
    }
    call = calls[best];
    return true;
}

// Looks at the reference as well as the alternatives: each must be one base letter or N. A
// deletion such as AT to A fails, and so do "*" and symbolic alleles. The record's alleles must be
// unpacked before the call.
bool IsSnp(const bcf1_t* rec) {
    for (int i = 0; i < rec->n_allele; ++i) {
        const char* a = rec->d.allele[i];
        // The length test must come first: strchr also finds the terminating zero, so an empty
        // allele would otherwise pass as a base.
        if (std::strlen(a) != 1 || std::strchr("ACGTNacgtn", a[0]) == nullptr)
            return false;
    }
    return true;
}

// The names one after another; of a long list (10,000 progeny) the first ten and how many more.
std::string Join(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 10;
    std::string joined;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i)
        joined += (joined.empty() ? "" : ", ") + names[i];
    if (names.size() > kShown)
        joined += " and " + std::to_string(names.size() - kShown) + " more";
    return joined;
}

// How a number of alleles per call is named: "haploid (1 allele)", "tetraploid (4 alleles)".
std::string PloidyText(int alleles) {
    static constexpr const char* kNames[] = {"",           "haploid",   "diploid",    "triploid", "tetraploid",
                                             "pentaploid", "hexaploid", "heptaploid", "octoploid"};
    const std::string count = std::to_string(alleles) + (alleles == 1 ? " allele" : " alleles");
    if (alleles > 0 && alleles < static_cast<int>(std::size(kNames)))
        return std::string(kNames[alleles]) + " (" + count + ")";
    return count;
}

// Keeps the `limit` markers with the most impossible genotypes.
void KeepMostImpossible(FamilySummary& summary, const std::string& name, std::uint64_t count) {
    // The list stays sorted by falling count, so its last entry is the one to beat once it is
    // full.
    auto& most = summary.mostImpossibleMarkers;
    const std::size_t limit = 5;
    if (most.size() == limit && most.back().second >= count)
        return;
    // The new marker goes before the first smaller count, so among equals the earlier marker stays
    // ahead. With 9, 7, 7, 4, 2 a new 7 goes in fourth and the 2 falls off.
    auto at = std::find_if(most.begin(), most.end(), [&](const auto& m) { return m.second < count; });
    most.insert(at, {name, count});
    if (most.size() > limit)
        most.pop_back();
}

class Importer {
public:
    Importer(const VcfImportRequest& request, VcfImportHost& host)
        : m_request(request), m_host(host), m_reader(request.vcf, request.vcfShown, request.threads) {}
    Importer(const Importer&) = delete;
    Importer& operator=(const Importer&) = delete;

    VcfSummary Run();

private:
    void ResolveFamilies();
    void CheckFilterFields();
    void ReadSites(OutputFile& master, OutputFile* dropped);
    void Site(bcf1_t* rec, OutputFile& master, OutputFile* dropped);
    void Drop(FamilyWork& work, DropReason reason, const std::string& name, const bcf1_t* rec, OutputFile* dropped);
    // The first call of a family's samples at the site that is not diploid, counted by its alleles.
    void CountPloidy(FamilyWork& work) const;
    // After the sites: a VCF none of whose sites has genotype calls, or whose calls are none of them diploid,
    // fails with what it holds; a family with sites of other calls is warned of them.
    void CheckWhatWasRead();
    [[noreturn]] void FailRecord(const std::string& reason) const {
        m_reader.Fail("record " + std::to_string(m_records) + (m_where.empty() ? "" : " (" + m_where + ")") + ": " +
                      reason);
    }
    void WriteHeader(OutputFile& master, const FamilyWork& work) const;
    void WriteNames(OutputFile& master, const FamilyWork& work) const;
    void FlushPending(FamilyWork& work, bool always);

    const VcfImportRequest& m_request;
    VcfImportHost& m_host;
    VcfReader m_reader;
    VcfSummary m_summary;
    std::vector<FamilyWork> m_work;
    VcfSamples m_samples;
    std::optional<SampleValues> m_sampleValues;
    SiteValues m_values;
    bool m_needDepth = false, m_needQuality = false;
    std::uint64_t m_records = 0;
    std::uint64_t m_sitesWithoutGenotypes = 0; // sites read whose record has no GT
    std::string m_where;
    int m_lastRid = -1;
    hts_pos_t m_lastPos = -1;
    int m_atPosition = 0;
    std::set<int> m_doneRids;
    std::string m_line;
    // The folder of the families' scratch files: the master's own, or the system's temporary folder for a
    // master written in place.
    std::filesystem::path m_scratchFolder;
    // When the import began: a temporary file older than that in an output folder is an earlier process's.
    std::filesystem::file_time_type m_start = std::filesystem::file_time_type::clock::now();
};

void Importer::ResolveFamilies() {
    m_samples = VcfSamples(m_reader.Samples());
    if (m_request.families.empty())
        throw SplitError("no family given");
    if (m_samples.Count() == 0)
        throw VcfFileError(m_request.vcfShown,
                           "the VCF has no samples, so no genotype calls: it is a VCF of sites alone");
    std::set<int> parents;
    const auto find = [&](const std::string& name) {
        const std::optional<std::size_t> found = m_samples.Find(name);
        if (!found)
            throw VcfFileError(m_request.vcfShown,
                               "no sample named \"" + name + "\"; the samples are: " + Join(m_samples.ShownNames()));
        return static_cast<int>(*found);
    };
    for (const Family& f : m_request.families)
        for (const auto* role : {&f.female, &f.male})
            for (const std::string& s : *role)
                parents.insert(find(s));
    m_summary.families.resize(m_request.families.size());
    m_work.resize(m_request.families.size());
    for (std::size_t i = 0; i < m_request.families.size(); ++i) {
        const Family& f = m_request.families[i];
        FamilyWork& work = m_work[i];
        work.family = &f;
        work.summary = &m_summary.families[i];
        work.summary->name = f.name;
        if (const std::string fault = PopulationNameFault(f.name); !fault.empty())
            throw SplitError("population " + ShownName(f.name) + ": " + fault);
        if (f.female.empty() || f.male.empty())
            throw SplitError("population " + f.name + ": a female and a male sample are needed");
        std::set<int> seen;
        const auto add = [&](const std::string& name, std::vector<int>& into) {
            const int s = find(name);
            if (!seen.insert(s).second)
                throw SplitError("population " + f.name + ": sample \"" + name + "\" is named twice");
            into.push_back(s);
        };
        for (const std::string& s : f.female)
            add(s, work.female);
        for (const std::string& s : f.male)
            add(s, work.male);
        if (!f.progeny.empty()) {
            for (const std::string& s : f.progeny)
                add(s, work.progeny);
        } else {
            std::vector<std::string> taken;
            for (std::size_t s = 0; s < m_samples.Count(); ++s)
                if (parents.count(static_cast<int>(s)) == 0) {
                    work.progeny.push_back(static_cast<int>(s));
                    taken.push_back(m_samples.Shown(s));
                }
            if (!taken.empty())
                m_host.Warning("population " + f.name + ": no progeny given, every other sample taken as progeny (" +
                               std::to_string(taken.size()) + "): " + Join(taken));
        }
        if (work.progeny.empty())
            throw SplitError("population " + f.name + ": no progeny sample");
        // The names section holds each individual's name in a form that cannot change the master's structure.
        std::vector<std::string> changed;
        for (const int s : work.progeny) {
            const auto k = static_cast<std::size_t>(s);
            work.summary->progeny.push_back(m_samples.InMaster(k));
            if (m_samples.InMaster(k) != m_samples.Raw(k)) {
                // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a chain of additions here.
                std::string one = "\"";
                one += ShownName(m_samples.Shown(k));
                one += "\" as ";
                one += ShownName(m_samples.InMaster(k));
                changed.push_back(std::move(one));
            }
        }
        if (!changed.empty())
            m_host.Warning("population " + f.name + ": individual names written in a form the master file reads as a " +
                           "name (" + std::to_string(changed.size()) + "): " + Join(changed));
        work.summary->impossible.assign(work.progeny.size(), 0);
        work.codes.resize(work.progeny.size());
        work.reasons.resize(work.progeny.size());
    }
}

void Importer::CheckFilterFields() {
    const VcfFilters& f = m_request.filters;
    bcf_hdr_t* h = m_reader.Header();
    m_needDepth = f.minDepth > 0 || f.parentMinDepth > 0;
    m_needQuality = f.minQuality > 0 || f.parentMinQuality > 0;
    const auto declared = [&](const char* tag) {
        const int id = bcf_hdr_id2int(h, BCF_DT_ID, tag);
        return id >= 0 && bcf_hdr_idinfo_exists(h, BCF_HL_FMT, id) ? id : -1;
    };
    if (m_needDepth && declared("DP") < 0)
        throw VcfFileError(m_request.vcfShown, "a depth filter is given, but the VCF declares no FORMAT/DP");
    if (m_needQuality && declared("GQ") < 0)
        throw VcfFileError(m_request.vcfShown, "a quality filter is given, but the VCF declares no FORMAT/GQ");
    m_sampleValues.emplace(h, m_needDepth, m_needQuality);
    m_reader.ReadSamplesInto(&*m_sampleValues);
}

void Importer::WriteHeader(OutputFile& master, const FamilyWork& work) const {
    master.WriteLine(PopulationNameLine(work.family->name));
    master.WriteLine("nind = " + std::to_string(work.progeny.size()));
    master.WriteLine("popt = CP");
}

void Importer::WriteNames(OutputFile& master, const FamilyWork& work) const {
    master.WriteLine("individual names:");
    for (const std::string& name : work.summary->progeny)
        master.WriteLine(name);
}

void Importer::FlushPending(FamilyWork& work, bool always) {
    if (work.pending.empty() || (!always && work.pending.size() < (1u << 20)))
        return;
    if (!work.scratch->IsOpen()) {
        errno = 0;
        if (!work.scratch->Create(m_scratchFolder, FileUse::Scratch, TemporaryKind::Unnamed))
            throw SplitError("Cannot create file " + m_request.masterShown + ": " +
                             IoErrorMessage(errno != 0 ? errno : EIO));
    }
    if (std::fwrite(work.pending.data(), 1, work.pending.size(), work.scratch->File()) != work.pending.size())
        throw SplitError("Stream write error: " + m_request.masterShown + ": " +
                         IoErrorMessage(errno != 0 ? errno : EIO));
    work.pending.clear();
}

// Counts the marker under its reason for this family and, when a list of dropped markers was asked
// for, adds a row with tabs between the fields. Without the list, `dropped` is null and counting
// is all it does.
void Importer::Drop(FamilyWork& work, DropReason reason, const std::string& name, const bcf1_t* rec,
                    OutputFile* dropped) {
    ++work.summary->dropped[static_cast<std::size_t>(reason)];
    if (dropped == nullptr)
        return;
    std::string row = work.family->name;
    row += '\t';
    row += name;
    row += '\t';
    row += bcf_hdr_id2name(m_reader.Header(), rec->rid);
    row += '\t';
    // htslib counts positions from 0, a VCF from 1.
    row += std::to_string(rec->pos + 1);
    row += '\t';
    row += DropReasonText(reason);
    row += '\n';
    dropped->Write(row);
}

void Importer::Site(bcf1_t* rec, OutputFile& master, OutputFile* dropped) {
    bcf_hdr_t* h = m_reader.Header();
    const char* chrom = bcf_hdr_id2name(h, rec->rid);
    m_where = std::string(chrom) + ":" + std::to_string(rec->pos + 1);
    if (rec->pos < 0)
        FailRecord("position " + std::to_string(rec->pos + 1) + " (positions start at 1)");
    if (rec->rid != m_lastRid) {
        if (m_doneRids.count(rec->rid) != 0)
            FailRecord("out of order: " + std::string(chrom) + " comes again after another chromosome");
        if (m_lastRid >= 0)
            m_doneRids.insert(m_lastRid);
        m_lastRid = rec->rid;
        m_lastPos = -1;
    } else if (rec->pos < m_lastPos) {
        FailRecord("out of order: position " + std::to_string(rec->pos + 1) + " after " +
                   std::to_string(m_lastPos + 1));
    }
    m_atPosition = rec->pos == m_lastPos ? m_atPosition + 1 : 1;
    m_lastPos = rec->pos;
    if (bcf_unpack(rec, BCF_UN_STR) < 0)
        FailRecord("the record cannot be read");
    // A line cut short before its FORMAT column would read as a site that nobody was called at.
    if (bcf_hdr_nsamples(h) > 0 && rec->n_fmt == 0 && !m_reader.SamplesRead())
        FailRecord("the record has no genotype columns (a line cut short?)");

    // The marker's name: the ID, else CHROM_POS; a further site at one position gets "_2", "_3", ...
    const char* id = rec->d.id;
    std::string name = SafeName(id != nullptr && std::strcmp(id, ".") != 0 && id[0] != '\0'
                                    ? std::string(id)
                                    : std::string(chrom) + "_" + std::to_string(rec->pos + 1));
    if (m_atPosition > 1) {
        name += '_';
        name += std::to_string(m_atPosition);
    }

    std::optional<DropReason> siteReason;
    if (rec->n_allele > 4)
        siteReason = DropReason::MoreThanFourAlleles;
    else if (m_request.filters.biallelicOnly && rec->n_allele > 2)
        siteReason = DropReason::NotBiallelic;
    else if (m_request.filters.snpsOnly && !IsSnp(rec))
        siteReason = DropReason::NotSnp;
    if (siteReason) {
        for (FamilyWork& work : m_work)
            Drop(work, *siteReason, name, rec, dropped);
        return;
    }

    SampleValues& values = *m_sampleValues;
    if (!m_reader.SamplesRead())
        values.FromRecord(rec);
    // A record without GT (FORMAT of other values alone) gives no call to code.
    if (values.Ploidy() == 0) {
        ++m_sitesWithoutGenotypes;
        for (FamilyWork& work : m_work)
            Drop(work, DropReason::NoGenotypes, name, rec, dropped);
        return;
    }
    m_values.gt = values.Genotypes();
    m_values.ploidy = values.Ploidy();
    m_values.depth = values.Depths();
    m_values.depthPer = values.DepthsPer();
    m_values.haveDepth = values.DepthsPer() > 0;
    m_values.qualityFloat = values.QualitiesFloat();
    m_values.qualityInt = values.QualitiesInt();
    m_values.qualityPer = values.QualitiesPer();
    m_values.haveQuality = values.QualitiesPer() > 0;

    const VcfFilters& filters = m_request.filters;
    for (std::size_t fi = 0; fi < m_work.size(); ++fi) {
        FamilyWork& work = m_work[fi];
        AllelePair female, male;
        DropReason reason{};
        if (!ParentCall(m_values, work.female, filters, female, reason) ||
            !ParentCall(m_values, work.male, filters, male, reason)) {
            if (reason == DropReason::Ploidy)
                CountPloidy(work);
            Drop(work, reason, name, rec, dropped);
            continue;
        }
        std::size_t impossible = 0, missing = 0;
        bool notDiploid = false;
        const std::optional<SiteCoding> coding = SiteCoding::For(female, male);
        for (std::size_t i = 0; i < work.progeny.size(); ++i) {
            AllelePair pair;
            const CallState state = m_values.Call(work.progeny[i], pair, filters.minDepth, filters.minQuality);
            work.codes[i] = {};
            switch (state) {
            case CallState::Called:
                if (coding)
                    work.codes[i] = coding->Code(pair);
                if (work.codes[i].empty()) {
                    work.reasons[i] = static_cast<int>(MissingReason::Impossible);
                    ++impossible;
                }
                break;
            case CallState::NotDiploid:
                notDiploid = true;
                break;
            case CallState::NotCalled:
                work.reasons[i] = static_cast<int>(MissingReason::NotCalled);
                break;
            case CallState::PartlyCalled:
                work.reasons[i] = static_cast<int>(MissingReason::PartlyCalled);
                break;
            case CallState::LowDepth:
                work.reasons[i] = static_cast<int>(MissingReason::LowDepth);
                break;
            case CallState::LowQuality:
                work.reasons[i] = static_cast<int>(MissingReason::LowQuality);
                break;
            }
            if (work.codes[i].empty())
                ++missing;
        }
        if (notDiploid) {
            CountPloidy(work);
            Drop(work, DropReason::Ploidy, name, rec, dropped);
            continue;
        }
        if (!coding) {
            // Both parents homozygous, yet a quarter or more of the progeny called otherwise than the one genotype
            // they can give: the progeny segregate, and a parent's call is likely wrong.
            const AllelePair only = AllelePair::Of(female.low, male.low);
            std::size_t called = 0, other = 0;
            for (const int child : work.progeny) {
                AllelePair pair;
                if (m_values.Call(child, pair, filters.minDepth, filters.minQuality) != CallState::Called)
                    continue;
                ++called;
                other += pair == only ? 0 : 1;
            }
            const bool segregate = called > 0 && 4 * other >= called;
            Drop(work, segregate ? DropReason::ProgenySegregate : DropReason::NotInformative, name, rec, dropped);
            continue;
        }
        const double count = static_cast<double>(work.progeny.size());
        if (filters.maxImpossible && static_cast<double>(impossible) > *filters.maxImpossible * count) {
            Drop(work, DropReason::TooManyImpossible, name, rec, dropped);
            continue;
        }
        if (filters.maxMissing && static_cast<double>(missing) > *filters.maxMissing * count) {
            Drop(work, DropReason::TooManyMissing, name, rec, dropped);
            continue;
        }

        FamilySummary& summary = *work.summary;
        const std::size_t type = static_cast<std::size_t>(
            std::find(kMarkerTypes.begin(), kMarkerTypes.end(), coding->Type()) - kMarkerTypes.begin());
        ++summary.written[type];
        m_line.assign(name);
        m_line += ' ';
        m_line += coding->Type();
        if (m_request.phaseTokens) {
            m_line += ' ';
            m_line += coding->NeutralPhase();
        }
        for (std::size_t i = 0; i < work.progeny.size(); ++i) {
            m_line += ' ';
            if (work.codes[i].empty()) {
                m_line += "--";
                ++summary.missing[static_cast<std::size_t>(work.reasons[i])];
                if (work.reasons[i] == static_cast<int>(MissingReason::Impossible))
                    ++summary.impossible[i];
            } else {
                m_line += work.codes[i];
            }
        }
        if (impossible > 0)
            KeepMostImpossible(summary, name, impossible);
        if (fi == 0) {
            master.WriteLine(m_line);
        } else {
            work.pending += m_line;
            work.pending += "\r\n";
            FlushPending(work, false);
        }
    }
}

void Importer::CountPloidy(FamilyWork& work) const {
    for (const std::vector<int>* samples : {&work.female, &work.male, &work.progeny})
        for (const int s : *samples)
            if (const int alleles = m_values.Ploidy(s); alleles > 0 && alleles != 2) {
                ++work.ploidies[alleles];
                return;
            }
}

void Importer::CheckWhatWasRead() {
    const std::uint64_t sites = m_summary.sitesRead;
    if (sites == 0)
        return;
    if (m_sitesWithoutGenotypes == sites)
        m_reader.Fail("none of its " + std::to_string(sites) +
                      " sites has genotype calls (FORMAT/GT): the markers are coded from the parents' and the "
                      "progeny's GT");
    bool allOtherPloidy = true;
    for (const FamilyWork& work : m_work)
        allOtherPloidy = allOtherPloidy && work.summary->dropped[static_cast<std::size_t>(DropReason::Ploidy)] == sites;
    for (const FamilyWork& work : m_work) {
        if (work.ploidies.empty())
            continue;
        std::string which;
        for (const auto& [alleles, count] : work.ploidies)
            which += (which.empty() ? "" : ", ") + PloidyText(alleles) + " at " + std::to_string(count);
        if (allOtherPloidy)
            m_reader.Fail("its calls are not diploid: " + which +
                          (m_work.size() > 1 ? " (population " + work.family->name + ")" : std::string()) + " of " +
                          std::to_string(sites) + " sites; a CP family's markers are coded from diploid calls");
        m_host.Warning("population " + work.family->name + ": " +
                       std::to_string(work.summary->dropped[static_cast<std::size_t>(DropReason::Ploidy)]) +
                       " sites dropped whose calls are not diploid: " + which);
    }
}

void Importer::ReadSites(OutputFile& master, OutputFile* dropped) {
    bcf_hdr_t* h = m_reader.Header();
    std::unique_ptr<bcf1_t, void (*)(bcf1_t*)> rec(bcf_init(), &bcf_destroy);
    if (!rec)
        throw std::bad_alloc();
    for (;;) {
        if ((m_records & 255) == 0) {
            if (m_host.StopRequested())
                throw RunStopped();
            if ((m_records & 4095) == 0)
                m_host.Progress(m_reader.Position(), m_reader.Size());
        }
        if (m_request.maxSites != 0 && m_summary.sitesRead == m_request.maxSites)
            break;
        const Got got = m_reader.Read(rec.get());
        ++m_records;
        if (got == Got::End)
            break;
        // Cut short, damaged, or a line htslib cannot parse: never taken for the end of the file.
        if (got != Got::Record || (rec->errcode & (BCF_ERR_NCOLS | BCF_ERR_LIMITS | BCF_ERR_CHAR | BCF_ERR_CTG_INVALID |
                                                   BCF_ERR_TAG_INVALID)) != 0) {
            m_where = m_lastRid >= 0
                          ? "after " + std::string(bcf_hdr_id2name(h, m_lastRid)) + ":" + std::to_string(m_lastPos + 1)
                          : std::string();
            switch (got) {
            case Got::TooLong:
                FailRecord("line too long: no line end within " + std::to_string(LineReader::kLongestLine) + " bytes");
            case Got::CutShort:
                FailRecord("the file ends inside this record (its last line has no line end)");
            case Got::Unreadable:
                FailRecord("the record cannot be read");
            default:
                FailRecord("the record is damaged, or the file is truncated");
            }
        }
        ++m_summary.sitesRead;
        Site(rec.get(), master, dropped);
    }
    --m_records;
    // Rewritten in place while it was read, the file gave the records of two files.
    if (m_reader.Changed())
        m_reader.Fail("the file changed while it was read");
    m_host.Progress(m_reader.Size(), m_reader.Size());
}

VcfSummary Importer::Run() {
    ResolveFamilies();
    CheckFilterFields();
    // Writing over the VCF would lose it before it is read.
    for (const auto& [target, shown] : {std::pair{&m_request.master, &m_request.masterShown},
                                        std::pair{&m_request.dropped, &m_request.droppedShown}}) {
        std::error_code ec;
        if (!target->empty() && !IsStandardInputName(m_request.vcf) && !IsStandardInputName(*target) &&
            std::filesystem::equivalent(*target, m_request.vcf, ec) && !ec)
            throw SplitError("Cannot create file " + *shown + ": it is the VCF");
    }
    // Both outputs are checked before either is begun: a table of dropped sites that cannot be written fails
    // the import before anything is read.
    const OutputTarget masterTarget = ResolveOutputTarget(m_request.master, m_request.masterShown, TargetRule::Given);
    std::optional<OutputTarget> droppedTarget;
    if (!m_request.dropped.empty())
        droppedTarget = ResolveOutputTarget(m_request.dropped, m_request.droppedShown, TargetRule::Given);
    // What earlier imports ended by kill -9 or a power cut left in these folders goes first.
    const OutputTarget* droppedOrNone = droppedTarget ? &*droppedTarget : nullptr;
    for (const OutputTarget* target : {&masterTarget, droppedOrNone})
        if (target != nullptr && target->kind == OutputTarget::Kind::Replace)
            RemoveLeftoverTemporaryFiles(FolderOf(target->file), m_start);
    if (masterTarget.kind == OutputTarget::Kind::Replace) {
        m_scratchFolder = FolderOf(masterTarget.file);
    } else {
        std::error_code ec;
        m_scratchFolder = std::filesystem::temp_directory_path(ec);
        if (ec)
            m_scratchFolder = ".";
    }
    OutputFile master(m_request.master, m_request.masterShown, {}, FileUse::Write, TargetRule::Given);
    std::optional<OutputFile> dropped;
    if (!m_request.dropped.empty()) {
        dropped.emplace(m_request.dropped, m_request.droppedShown, FileMethods{}, FileUse::Write, TargetRule::Given);
        dropped->Write("population\tmarker\tchrom\tpos\treason\n");
    }
    WriteHeader(master, m_work.front());
    ReadSites(master, dropped ? &*dropped : nullptr);
    CheckWhatWasRead();
    WriteNames(master, m_work.front());
    for (std::size_t i = 1; i < m_work.size(); ++i) {
        FamilyWork& work = m_work[i];
        WriteHeader(master, work);
        FlushPending(work, true);
        if (work.scratch->IsOpen()) {
            if (std::fflush(work.scratch->File()) != 0)
                throw SplitError("Stream write error: " + m_request.masterShown + ": " +
                                 IoErrorMessage(errno != 0 ? errno : EIO));
            std::rewind(work.scratch->File());
            master.AppendFile(work.scratch->File());
            work.scratch->Discard();
        }
        WriteNames(master, work);
    }
    if (m_host.StopRequested())
        throw RunStopped();
    master.Commit();
    if (dropped)
        dropped->Commit();
    for (const FamilySummary& family : m_summary.families)
        if (family.Written() == 0)
            m_host.Warning("population " + family.name + ": no marker written");
    return m_summary;
}

} // namespace

int DefaultReadThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 4u));
}

VcfSummary ImportVcf(const VcfImportRequest& request, VcfImportHost& host) {
    // Before the VCF is opened: the table would take the place of the master file.
    if (!request.dropped.empty() && request.dropped == request.master)
        throw SplitError("Cannot create file " + request.droppedShown + ": it is the master file");
    const QuietHtslib quiet;
    Importer importer(request, host);
    return importer.Run();
}

std::vector<std::string> VcfSampleNames(const std::filesystem::path& vcf, const std::string& shown) {
    const QuietHtslib quiet;
    const VcfReader reader(vcf, shown);
    return VcfSamples(reader.Samples()).ShownNames();
}

std::string MasterNameFor(std::string_view vcfFileName) {
    // The longer endings must come before ".gz": "cross.vcf.gz" gives "cross.loc", where ".gz"
    // first would give "cross.vcf.loc". The comparison heeds case, and a name that is nothing but
    // an ending, such as ".vcf", is kept whole.
    for (const std::string_view suffix : {".vcf.gz", ".vcf.bgz", ".vcf", ".bcf", ".gz"})
        if (vcfFileName.size() > suffix.size() && vcfFileName.substr(vcfFileName.size() - suffix.size()) == suffix) {
            vcfFileName.remove_suffix(suffix.size());
            // Takes off one ending at most, so "a.bcf.gz" becomes "a.bcf.loc".
            break;
        }
    return std::string(vcfFileName) + ".loc";
}

} // namespace quillmar
