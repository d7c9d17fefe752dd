// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "SplitRun.h"

#include "LineReader.h"
#include "LocusSplit.h"
#include "SplitError.h"
#include "Text.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

namespace quillmar {

// Reads a master file line by line and sorts its lines into three lists, integrated (A), female
// (F) and male (M), which are saved as files when the next population or the end of the input is
// reached. RunSplit builds the reader and a Run; Run::Execute recognises headers, names and loci,
// and the lists, settings and log belong to the host. Counters kept beside the lists let the
// saving step work out the number of loci. A ReportBuilder follows along when the host wants a
// report. An empty base name passes IsUsableBaseName, so callers test for it first.
bool IsUsableBaseName(std::string_view baseName) {
    for (const char c : baseName) {
        // The cast keeps bytes from 128 up, as in accented letters, from turning negative where
        // char is signed and being refused as control characters.
        if (static_cast<unsigned char>(c) < 32)
            return false;
        // These are the characters Windows does not allow in file names; they are refused on every
        // system. A separator would also make the name point into another folder.
        switch (c) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
            return false;
        default:
            break;
        }
    }
    return true;
}

namespace {

// 4 MiB, counted in bytes read, so that progress is not reported for each line.
constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;

// A line that, blanks stripped at both ends, is "INDIVIDUAL NAMES:" opens a population's names section.
bool StartsNamesSection(std::string_view L) {
    return TrimBlanks(L) == "INDIVIDUAL NAMES:";
}

// Such a line cannot continue a wrapped locus: it is a header, a new locus or some other "key =
// value" line, and the main loop has to see it.
bool HoldsMarkerOrEquals(std::string_view L) {
    return Contains(L, "NAME") || Contains(L, "NIND") || Contains(L, "POPT") || Contains(L, "<") || Contains(L, "=");
}

// A ";" after a blank starts a comment that runs to the end of the line; the comment and the blanks before
// it are dropped.
std::string_view WithoutInlineComment(std::string_view L) {
    // The search starts at the second character because the test looks at the one before the ";".
    // "L1 <LMXLL> LM ;note" becomes "L1 <LMXLL> LM", while "A;B" stays whole, as no blank comes
    // before its ";".
    std::size_t from = 1;
    for (;;) {
        const std::size_t semi = L.find(';', from);
        if (semi == std::string_view::npos)
            return L;
        if (IsBlank(L[semi - 1])) {
            std::string_view kept = L.substr(0, semi);
            while (!kept.empty() && IsBlank(kept.back()))
                kept.remove_suffix(1);
            return kept;
        }
        from = semi + 1;
    }
}

// True when a locus line carries no genotype: nothing after its name and type but blanks, phase tokens
// and classification tokens.
bool HasNoGenotypes(std::string_view locus) {
    std::string_view rest = locus;
    CutToken(rest);
    CutToken(rest);
    while (!rest.empty()) {
        const std::string_view g = CutToken(rest);
        if (!g.empty() && !IsPhaseToken(g) && !IsClassificationToken(g))
            return false;
    }
    return true;
}

std::optional<long long> NumberAfterEquals(std::string_view L) {
    const std::size_t eq = L.find('=');
    const std::string_view v = TrimBlanks(eq == std::string_view::npos ? std::string_view() : L.substr(eq + 1));
    // 18 digits stay below the largest long long (about 9.2e18), so the sum below cannot overflow.
    // A sign or a decimal point makes the value no number.
    if (v.empty() || v.size() > 18)
        return std::nullopt;
    long long n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Whether each two-letter code is valid for a type, looked up instead of compared code by code.
using ValidPairs = std::array<bool, 1024>;

// One table per type, built on the first call and kept for the rest of the process. Unknown must
// stay the highest SegType value, as it sets the number of tables.
const ValidPairs& ValidPairsFor(SegType type) {
    static const auto tables = [] {
        std::array<ValidPairs, static_cast<std::size_t>(SegType::Unknown) + 1> t{};
        for (std::size_t ti = 0; ti < t.size(); ++ti)
            for (char a = 'A'; a <= 'Z'; ++a)
                for (char b = 'A'; b <= 'Z'; ++b) {
                    const char code[2] = {a, b};
                    const std::string_view g(code, 2);
                    t[ti][PairIndex(g)] = IsValidGenotype(static_cast<SegType>(ti), g);
                }
        return t;
    }();
    return tables[static_cast<std::size_t>(type)];
}

// Checks the loci of one population as they pass, for its report.
class ReportBuilder {
public:
    void Reset(const std::string& baseName) {
        m_report = PopulationReport{};
        m_report.baseName = baseName;
        m_names.clear();
    }

    void Nind(std::string_view L) { m_report.nind = NumberAfterEquals(L); }
    void Nloc(std::string_view L) { m_report.declaredNloc = NumberAfterEquals(L); }

    // Needs the population's NIND beforehand: loci that come earlier are not checked against it.
    // The flags female and male say which parent lists took the locus.
    void Locus(std::string_view locus, std::string_view type, SegType segType, bool female, bool male) {
        PopulationReport& r = m_report;
        ++r.loci;
        ++r.integratedLoci;
        r.femaleLoci += female ? 1 : 0;
        r.maleLoci += male ? 1 : 0;
        CountType(type);
        if (segType == SegType::Unknown)
            ++r.unknownTypes;

        std::string_view rest = locus;
        const std::string_view name = CutToken(rest);
        CutToken(rest);
        long long genotypes = 0;
        bool invalid = false;
        const ValidPairs& valid = ValidPairsFor(segType);
        const char* c = rest.data();
        const char* const e = c + rest.size();
        while (c != e) {
            const std::string_view g = NextToken(c, e); // empty tokens (runs of blanks) are no genotypes
            if (g.empty() || IsPhaseToken(g) || IsClassificationToken(g))
                continue;
            ++genotypes;
            // Genotypes after the first invalid code still count towards NIND but are not checked,
            // so a locus adds at most one to invalidCodes.
            if (invalid)
                continue;
            const bool ok = IsUpperPair(g) ? valid[PairIndex(g)] : IsValidGenotype(segType, g);
            if (!ok) {
                invalid = true;
                if (r.invalidCodes++ == 0) {
                    r.firstInvalidLocus = name;
                    r.firstInvalidCode = g;
                }
            }
        }
        // The increment runs only when the count differs, and its old value of 0 marks the first
        // such locus, whose name is kept as the example.
        if (r.nind && genotypes != *r.nind && r.wrongGenotypeCount++ == 0)
            r.firstWrongGenotypeCount = name;
        if (!m_names.insert(std::hash<std::string_view>{}(name)).second && r.duplicateNames++ == 0)
            r.firstDuplicateName = name;
    }

    const PopulationReport& Report() const { return m_report; }

private:
    void CountType(std::string_view type) {
        for (auto& [text, n] : m_report.lociByType) {
            if (text == type) {
                ++n;
                return;
            }
        }
        m_report.lociByType.emplace_back(type, 1);
    }

    PopulationReport m_report;
    // Hashes, not names: a population of millions of loci must not hold all its names in memory.
    std::unordered_set<std::size_t> m_names;
};

class Run {
public:
    // The host is held by reference and must outlive the run. Whether to report and whether only
    // to check are asked once here, so both stay fixed for the whole run.
    Run(SplitHost& host, std::filesystem::path outputFolder, std::filesystem::path masterPath)
        : m_host(host), m_folder(std::move(outputFolder)), m_master(std::move(masterPath)),
          m_report(host.WantsReport()), m_checkOnly(host.CheckOnly()) {}

    // Drives the whole run. A line goes either to the names section or through the header and
    // locus tests below; a population is saved only when the next "NAME" line or the end of the
    // input shows that it is complete.
    void Execute(LineReader& input, std::string_view masterName) {
        std::string_view L;
        bool pending = false; // L holds a line read ahead that is still to be processed
        std::uint64_t nextProgress = 0;
        m_host.Progress(0, input.Size());
        while (pending || ReadSignificantLine(input, L)) {
            pending = false;
            if (input.BytesRead() >= nextProgress) {
                m_host.Progress(input.BytesRead(), input.Size());
                nextProgress = input.BytesRead() + kProgressStep;
            }
            // A names line is taken as it is, even if it holds "<" or "NIND". Only a line with
            // both "NAME" and "=" ends the section, and it then falls through to be handled as a
            // header.
            if (m_inNames) {
                // The names section runs to the next population's header.
                if (!(Contains(L, "NAME") && Contains(L, "="))) {
                    AddNamesLine(L);
                    continue;
                }
                m_inNames = false;
            } else if (StartsNamesSection(L)) {
                // Tested before the "NAME" marker, because "INDIVIDUAL NAMES:" contains that word
                // and would otherwise start a new population.
                m_inNames = true;
                AddNamesLine(L);
                continue;
            }
            // One line may carry several markers, so the tests below are not exclusive. "NAME" is
            // acted on first, since it clears the lists the others insert into.
            const bool hasName = Contains(L, "NAME");
            const bool hasNind = Contains(L, "NIND");
            const bool hasPopt = Contains(L, "POPT");
            const bool hasLocus = Contains(L, "<");
            if (hasName)
                StartPopulation(L);
            if (hasNind) {
                InsertHeader(1, L);
                if (m_report)
                    m_builder.Nind(L);
            }
            if (hasPopt)
                InsertHeader(2, L);
            // The file's own count is noted for the report only and put in no list; SaveOne writes
            // a count of its own.
            if (m_report && !hasName && !hasNind && !hasPopt && !hasLocus && Contains(L, "NLOC"))
                m_builder.Nloc(L);
            if (hasLocus) {
                std::string_view locus = WithoutInlineComment(L);
                if (HasNoGenotypes(locus)) {
                    // Exports wrap long loci: the genotypes follow on lines of their own.
                    m_joined.assign(locus);
                    // Reading on replaces L, so the locus was copied to m_joined first. The line
                    // that ends the genotypes belongs to the main loop: pending makes it handle
                    // that line instead of reading another.
                    while (ReadSignificantLine(input, L)) {
                        if (HoldsMarkerOrEquals(L) || StartsNamesSection(L)) {
                            pending = true;
                            break;
                        }
                        const std::string_view more = TrimBlanks(WithoutInlineComment(L));
                        if (more.empty())
                            continue;
                        // Leaves exactly one blank at each join: "L1 <LMXLL>" followed by "LM LL"
                        // and "LL LM" gives "L1 <LMXLL> LM LL LL LM".
                        while (!m_joined.empty() && IsBlank(m_joined.back()))
                            m_joined.pop_back();
                        m_joined.push_back(' ');
                        m_joined.append(more);
                    }
                    locus = m_joined;
                }
                AddLocus(locus);
            }
        }
        // The last step is usually a partial one, so the final position is reported here.
        m_host.Progress(input.BytesRead(), input.Size());
        // No further "NAME" line will trigger the save of the last population. Its count line
        // starts with "nloc=", those of earlier populations with "NLOC=".
        if (!m_baseName.empty()) {
            SaveLists("nloc=");
            if (m_host.AllowInspection())
                m_host.Information("files saved");
        } else if (m_sawName) {
            m_host.log().Append("unnamed population skipped");
        }
        if (!m_sawName)
            m_host.log().Append("no population found in " + std::string(masterName));
    }

private:
    // Saving comes first, as it needs the old lists, counters, base name and report, all of which
    // are reset below. A population without a base name is logged and dropped with its lines.
    void StartPopulation(std::string_view L) {
        if (!m_baseName.empty()) {
            SaveLists("NLOC=");
            m_host.Repaint(m_host.AListBox());
            m_host.Repaint(m_host.MListBox());
            m_host.Repaint(m_host.FListBox());
            m_host.Repaint(m_host.log());
            if (m_host.AllowInspection())
                m_host.Information(m_baseName + " saved");
        } else if (m_sawName) {
            m_host.log().Append("unnamed population skipped");
        }
        m_sawName = true;
        m_host.MListBox().Clear();
        m_host.AListBox().Clear();
        m_host.FListBox().Clear();
        m_baseName = BaseNameOf(L);
        m_headerLines = 0;
        m_namesInA = 0;
        m_namesInParents = 0;
        m_unknownLoci = 0;
        if (m_report)
            m_builder.Reset(m_baseName);

        m_scratch.assign(L);
        m_scratch.append("_F");
        m_host.FListBox().Insert(0, m_scratch);
        m_host.AListBox().Insert(0, L);
        m_scratch.assign(L);
        m_scratch.append("_M");
        m_host.MListBox().Insert(0, m_scratch);
        ++m_headerLines;
    }

    // Position 0 holds the "NAME" line, so NIND lands at 1 and POPT at 2. The lists must already
    // reach that position. m_headerLines has to grow with each insert, or the line would be
    // counted as a locus.
    void InsertHeader(std::size_t position, std::string_view L) {
        m_host.FListBox().Insert(position, L);
        m_host.AListBox().Insert(position, L);
        m_host.MListBox().Insert(position, L);
        ++m_headerLines;
    }

    // The opening "INDIVIDUAL NAMES:" line is counted too. The parent lists have their own counter
    // because they take no names in split-only mode, so one number would not fit all three.
    void AddNamesLine(std::string_view L) {
        m_host.AListBox().Append(L);
        ++m_namesInA;
        if (!m_host.SplitOnly()) {
            m_host.FListBox().Append(L);
            m_host.MListBox().Append(L);
            ++m_namesInParents;
        }
    }

    // In split-only mode the locus goes undivided to the integrated list, and the report gets no
    // parent loci. Otherwise DivideLocusLine fills m_split, where a parent without a value gets no
    // line.
    void AddLocus(std::string_view L) {
        if (m_host.SplitOnly()) {
            m_host.AListBox().Append(L);
            if (m_report) {
                const std::string_view type = SegregationTypeOf(L);
                m_builder.Locus(L, type, Classify(type), false, false);
            }
            return;
        }
        DivideLocusLine(L, m_split, SplitOptions{m_host.NewCodes()});
        m_host.AListBox().Append(m_split.integrated);
        if (m_split.female)
            m_host.FListBox().Append(*m_split.female);
        if (m_split.male)
            m_host.MListBox().Append(*m_split.male);
        if (m_split.unknownType)
            ++m_unknownLoci;
        if (m_report) {
            const std::string_view type = SegregationTypeOf(L);
            m_builder.Locus(L, type, Classify(type), m_split.female.has_value(), m_split.male.has_value());
        }
    }

    // Expects a base name that is not empty. The name checks also run when only checking, so a bad
    // or repeated name stops that run as well.
    void SaveLists(const char* prefix) {
        const std::string aName = m_baseName + "A.loc";
        if (!IsUsableBaseName(m_baseName))
            throw SplitError("Cannot create file " + aName);
        // m_saved lasts for the whole run: a second population of the same name would write over
        // the files of the first.
        if (!m_saved.insert(m_baseName).second)
            throw SplitError("Duplicate population name " + m_baseName);
        const bool splitOnly = m_host.SplitOnly();
        if (!m_checkOnly) {
            // All targets are compared with the master before the first one is written, so a clash
            // on the F file does not leave new A and M files behind.
            RefuseMasterFile(aName);
            if (!splitOnly) {
                RefuseMasterFile(m_baseName + "M.loc");
                RefuseMasterFile(m_baseName + "F.loc");
            }
            SaveOne(m_host.AListBox(), prefix, aName, m_namesInA);
            if (!splitOnly) {
                SaveOne(m_host.MListBox(), prefix, m_baseName + "M.loc", m_namesInParents);
                SaveOne(m_host.FListBox(), prefix, m_baseName + "F.loc", m_namesInParents);
                if (m_unknownLoci > 0)
                    m_host.log().Append(m_baseName + ": " + std::to_string(m_unknownLoci) + " loci of unknown type");
            }
        }
        // Comes after the saves, so a population whose files could not be written is not reported.
        if (m_report)
            m_host.PopulationReported(m_builder.Report());
    }

    // m_master is empty when the input is not a file, and there is nothing to compare. Comparing
    // files rather than path text also finds the master under another spelling or through a link;
    // an output that does not exist yet makes the comparison fail or give false, and passes.
    void RefuseMasterFile(const std::string& name) {
        if (m_master.empty())
            return;
        std::error_code ec;
        if (std::filesystem::equivalent(m_folder / name, m_master, ec) && !ec)
            throw SplitError("Cannot create file " + name + ": it is the master file");
    }

    void SaveOne(LineList& list, const char* prefix, const std::string& name, std::size_t nameLines) {
        // The count covers the locus lines only: the header lines placed since the "NAME" line and the
        // individual names are left out.
        const auto n = static_cast<long long>(list.Count()) - static_cast<long long>(m_headerLines + nameLines);
        // With 3 header lines (NAME, NIND, POPT), 91 names lines and 100 loci the list holds 194
        // lines, and 194 - (3 + 91) = 100. The subtraction comes before the insert, which would
        // otherwise count itself. Position 1 puts the count right below the "NAME" line.
        list.Insert(1, prefix + std::to_string(n));
        list.SaveToFile(m_folder / name, name);
        m_host.log().Append(name + " created");
    }

    SplitHost& m_host;
    std::filesystem::path m_folder;
    std::filesystem::path m_master;
    const bool m_report;
    const bool m_checkOnly;
    std::string m_baseName;
    bool m_sawName = false;
    bool m_inNames = false;
    std::size_t m_headerLines = 0;
    std::size_t m_namesInA = 0;
    std::size_t m_namesInParents = 0;
    std::size_t m_unknownLoci = 0;
    std::set<std::string> m_saved;
    std::string m_scratch;
    std::string m_joined;
    LocusSplit m_split;
    ReportBuilder m_builder;
};

} // namespace

// Without a chosen folder the output goes beside the master; a bare file name has no parent path,
// so "." stands in. The path is made absolute so that a later change of working directory does not
// move the output; if that fails, the folder is used as it is.
std::filesystem::path OutputFolderFor(const std::filesystem::path& master, const std::filesystem::path& outputFolder) {
    std::error_code ec;
    std::filesystem::path folder = outputFolder.empty() ? master.parent_path() : outputFolder;
    if (folder.empty())
        folder = ".";
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    return ec ? folder : absolute;
}

void RunSplit(const std::filesystem::path& path, SplitHost& host, const std::filesystem::path& outputFolder) {
    FileByteSource source(path);
    LineReader reader(source);
    Run run(host, OutputFolderFor(path, outputFolder), path);
    run.Execute(reader, path.filename().string());
}

// With no master path there is no file to protect, and an empty output folder means the current
// directory.
void RunSplit(ByteSource& source, std::string_view masterName, SplitHost& host,
              const std::filesystem::path& outputFolder) {
    LineReader reader(source);
    Run run(host, OutputFolderFor({}, outputFolder), {});
    run.Execute(reader, masterName);
}

} // namespace quillmar
