// SPDX-License-Identifier: GPL-2.0-or-later
// One look at a master file before its run: its first bytes, its first lines, and its NAME lines counted
// against the output folder.
#include "core/run/MasterFileCheck.h"

#include "core/base/Text.h"
#include "core/base/Utf8Text.h"
#include "core/platform/Platform.h"
#include "core/reading/LineGrammar.h"
#include "core/reading/LineReader.h"
#include "core/reading/LocusFileRules.h"
#include "core/reading/MasterFileSource.h"
#include "core/run/MasterFileLines.h"
#include "core/run/OutputNaming.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace quillmar {

namespace {

// An output file starts with its header: its NAME line is among this many lines.
constexpr std::size_t kHeaderLines = 16;
// A compressed file's text is about this many times its size, or more: the count's limit is of the text.
constexpr std::uint64_t kTextPerCompressedByte = 8;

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
            if (m_check.integratedOnly && file != PopulationFile::Integrated)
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

int MasterFileCheck::ReplacedWith(std::string_view populationName, const std::vector<PopulationRename>& renames) const {
    if (replaced < 0 || (populationName.empty() && renames.empty()))
        return replaced;
    if (renames.empty()) {
        MasterFileCheck more = *this;
        ReplacedCount(more).Add(BaseNameOf(GivenNameLine(populationName)));
        return more.replaced;
    }
    // Renamed populations leave the files of their old names alone: counted afresh, from every population.
    if (!wholeRead)
        return -1;
    MasterFileCheck more = *this;
    more.replaced = 0;
    more.countedNames.clear();
    ReplacedCount count(more);
    if (!populationName.empty())
        count.Add(BaseNameOf(GivenNameLine(populationName)));
    for (const std::string& base : populations) {
        std::string named = base;
        for (const PopulationRename& rename : renames)
            if (BaseNameOf(GivenNameLine(rename.from)) == base)
                named = BaseNameOf(GivenNameLine(rename.to));
        count.Add(named);
    }
    return more.replaced;
}

MasterFileCheck CheckMasterFile(const std::filesystem::path& path, const RunOptions& options,
                                std::optional<std::uint64_t> countLimit, bool everyName) {
    MasterFileCheck check;
    check.folder = OutputFolderFor(path, options.outputFolder);
    check.integratedOnly = options.IntegratedOnly();
    // A FIFO, a device or standard input is read by its run alone: whatever is read now would be lost to it.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (IsStandardInputName(path) ||
        (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status)))
        return check;
    check.looked = true;

    MasterFileSource source(path);
    check.refusal = source.Refusal();
    if (!check.refusal.empty())
        return check;

    const std::uint64_t fileSize = source.Size();
    const bool compressed = source.Compressed() != Compression::None;
    const bool counting =
        countLimit && (compressed ? fileSize <= *countLimit / kTextPerCompressedByte : fileSize <= *countLimit);
    const std::size_t replaceable = counting ? FilesNamedLikeOutputs(check.folder) : 0;
    if (counting)
        check.replaced = 0;
    ReplacedCount count(check);
    // The base names the run gives: a renamed population's is its new name's.
    const auto runBaseOf = [&options](std::string_view nameLine) {
        const PopulationRename* rename = RenameOf(options.renames, nameLine);
        return BaseNameOf(rename != nullptr ? GivenNameLine(rename->to) : nameLine);
    };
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
            addPopulation(runBaseOf(line.text));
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
                addPopulation(runBaseOf(stripped));
        }
    }
    check.wholeRead = atEnd;
    return check;
}

} // namespace quillmar
