// SPDX-License-Identifier: GPL-2.0-or-later
// One look at a master file before its run: its first bytes, its first lines, and its NAME lines counted
// against the output folder.
#include "core/run/MasterFileCheck.h"

#include "core/base/Text.h"
#include "core/base/Utf8Text.h"
#include "core/platform/Platform.h"
#include "core/reading/Compression.h"
#include "core/reading/LineGrammar.h"
#include "core/reading/LineReader.h"
#include "core/reading/LocusFileRules.h"
#include "core/run/MasterFileLines.h"
#include "core/run/OutputNaming.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

namespace quillmar {

namespace {

// The first bytes looked at for what a file is.
constexpr std::size_t kStartBytes = 64 * 1024;
// An output file starts with its header: its NAME line is among this many lines.
constexpr std::size_t kHeaderLines = 16;

// The bytes of the first look, then the rest of the file: the file is opened and read once.
class ReplayedSource : public ByteSource {
public:
    ReplayedSource(std::string start, ByteSource& rest) : m_start(std::move(start)), m_rest(rest) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        if (m_at == m_start.size())
            return m_rest.Read(buffer, size);
        const std::size_t n = std::min(size, m_start.size() - m_at);
        std::memcpy(buffer, m_start.data() + m_at, n);
        m_at += n;
        return n;
    }
    std::uint64_t Size() const override { return m_rest.Size(); }

private:
    std::string m_start;
    std::size_t m_at = 0;
    ByteSource& m_rest;
};

// Why a file that starts with `start` cannot be a master file; empty when it may be one. The one place that
// decides which compressed files are refused.
std::string RefusalOf(std::string_view start) {
    constexpr std::string_view kUnpack = ", not a locus file: unpack it and choose the locus file inside";
    switch (CompressionOf(start)) {
    case Compression::Gzip:
        return "a gzip-compressed file" + std::string(kUnpack);
    case Compression::Bgzip:
        return "a bgzip-compressed file" + std::string(kUnpack);
    case Compression::Zip:
        return "a ZIP archive" + std::string(kUnpack);
    case Compression::Xz:
        return "an xz-compressed file" + std::string(kUnpack);
    case Compression::None:
        break;
    }
    const TextEncoding encoding = DetectEncoding(start);
    if (!IsUtf16(encoding) && start.find('\0') != std::string_view::npos)
        return "not a text file";
    return {};
}

// Whether a raw line may be a NAME line: its first byte other than a blank is an "n" of either case. Every
// other line is left alone without being upper-cased or looked at further, which keeps the count of a
// master file of millions of locus lines at about the speed of reading it.
bool MayBeNameLine(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (!IsBlank(data[i]))
            return data[i] == 'N' || data[i] == 'n';
    return false;
}

// How many regular files in `folder` have names a run writes. None can be replaced but these.
std::size_t FilesNamedLikeOutputs(const std::filesystem::path& folder) {
    std::size_t count = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!OutputFileNameOf(FileNameText(it->path())))
            continue;
        std::error_code kind;
        if (it->is_regular_file(kind))
            ++count;
    }
    return count;
}

// The description of an output file whose name is `name` and whose first NAME line gives `base`, when they
// name one population; empty otherwise. The parents' files name it with "_F" and "_M" after it.
std::string OwnOutputOf(const OutputFileName& name, std::string base) {
    for (const PopulationFile file : {PopulationFile::Female, PopulationFile::Male}) {
        const std::string suffix = LowerCaseUtf8(NameLineSuffixOf(file));
        if (base.ends_with(suffix)) {
            base.erase(base.size() - suffix.size());
            break;
        }
    }
    if (base != LowerCaseUtf8(name.base))
        return {};
    static constexpr const char* kWhich[] = {"integrated", "female", "male"};
    return std::string("the ") + kWhich[static_cast<std::size_t>(name.file)] + " file of population " + name.base;
}

// Counts the files of the populations named so far that are in the folder already.
class ReplacedCount {
public:
    explicit ReplacedCount(MasterFileCheck& check) : m_check(check) {}

    void Add(const std::string& base) {
        if (base.empty() || !NameFaultOf(base, m_check.folder).empty())
            return;
        for (const PopulationFile file : kPopulationFiles) {
            if (m_check.splitOnly && file != PopulationFile::Integrated)
                continue;
            std::error_code ec;
            const std::string name = FileNameOf(base, file);
            if (m_check.countedNames.insert(name).second &&
                std::filesystem::is_regular_file(m_check.folder / PathFromName(name), ec))
                ++m_check.replaced;
        }
    }

private:
    MasterFileCheck& m_check;
};

} // namespace

std::string MasterFileCheck::OwnOutputNotice() const {
    return ownOutput.empty() ? std::string() : "looks like a file Quillmar wrote: " + ownOutput;
}

int MasterFileCheck::ReplacedWith(std::string_view populationName) const {
    if (replaced < 0 || populationName.empty())
        return replaced;
    MasterFileCheck more = *this;
    ReplacedCount(more).Add(BaseNameOf(GivenNameLine(populationName)));
    return more.replaced;
}

std::vector<std::string> MasterFileCheck::ClaimPopulations(WrittenFiles& written,
                                                           std::string_view populationName) const {
    std::vector<std::string> bases;
    if (!populationName.empty())
        bases.push_back(BaseNameOf(GivenNameLine(populationName)));
    bases.insert(bases.end(), populations.begin(), populations.end());
    std::vector<std::string> taken;
    for (const std::string& base : bases)
        if (!base.empty() && !written.Claim(folder, base))
            taken.push_back(base);
    return taken;
}

MasterFileCheck CheckMasterFile(const std::filesystem::path& path, const RunOptions& options,
                                std::optional<std::uint64_t> countLimit, bool everyName) {
    MasterFileCheck check;
    check.folder = OutputFolderFor(path, options.outputFolder);
    check.splitOnly = options.splitOnly;
    // A FIFO or a device is read by its run alone: whatever is read now would be lost to it.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status))
        return check;
    check.looked = true;

    FileByteSource file(path);
    std::string start(kStartBytes, '\0');
    std::size_t got = 0;
    while (got < start.size()) {
        const std::size_t n = file.Read(start.data() + got, start.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    start.resize(got);
    check.refusal = RefusalOf(start);
    if (!check.refusal.empty())
        return check;

    const bool counting = countLimit && file.Size() <= *countLimit;
    const std::size_t replaceable = counting ? FilesNamedLikeOutputs(check.folder) : 0;
    if (counting)
        check.replaced = 0;
    ReplacedCount count(check);
    std::set<std::string> seen;
    const auto addPopulation = [&](std::string base) {
        if (counting)
            count.Add(base);
        if (!base.empty() && seen.insert(base).second)
            check.populations.push_back(std::move(base));
    };
    // A file of bare loci is one population of the name the user gave, named as the run names it.
    if (counting && !options.populationName.empty())
        count.Add(BaseNameOf(GivenNameLine(options.populationName)));

    ReplayedSource source(std::move(start), file);
    LineReader input(source);
    input.LeaveOutChecksum();
    // Its first lines, as the run reads them, up to what tells whether it opens with a NAME line or with loci
    // and, for a file named as an output file, its first NAME line.
    const std::optional<OutputFileName> ownName = OutputFileNameOf(FileNameText(path));
    bool startKnown = false;
    bool nameSeen = false;
    bool atEnd = true;
    // The lines as a run reads them: quoted cells, types without brackets, names sections.
    MasterFileLines lines(input);
    MasterLine line;
    while (lines.Next(line)) {
        if (line.kind != MasterLine::Kind::Data)
            continue;
        if (line.header == HeaderKind::Name) {
            std::string base = BaseNameOf(line.text);
            if (!nameSeen && ownName && line.lineNumber <= kHeaderLines)
                check.ownOutput = OwnOutputOf(*ownName, base);
            startKnown = nameSeen = true;
            addPopulation(std::move(base));
        } else if (!startKnown && line.locus) {
            startKnown = true;
            check.bareLoci = true;
        }
        if (startKnown && (nameSeen || !ownName || line.lineNumber >= kHeaderLines)) {
            atEnd = false;
            break;
        }
    }
    // Then every NAME line, as the run reads them: one that ends an "individual names:" section too; no other
    // line names a population. Once each file in the folder that could be replaced is named by a population
    // read so far, the rest of the file cannot add to the count and is not read (unless every name is asked for).
    if (!atEnd && (counting || everyName)) {
        char* data = nullptr;
        std::size_t size = 0;
        atEnd = false;
        while (everyName || static_cast<std::size_t>(check.replaced) < replaceable) {
            if (!input.ReadLine(data, size)) {
                atEnd = true;
                break;
            }
            if (!MayBeNameLine(data, size))
                continue;
            UpperCaseInPlace(data, data + size);
            const std::string_view stripped = WithoutInlineComment(std::string_view(data, size));
            if (HeaderKindOf(stripped) == HeaderKind::Name)
                addPopulation(BaseNameOf(stripped));
        }
    }
    check.wholeRead = atEnd;
    return check;
}

} // namespace quillmar
