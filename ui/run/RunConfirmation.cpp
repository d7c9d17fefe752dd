// SPDX-License-Identifier: GPL-2.0-or-later
// What the window asks before a run: the master files, where their files go, the options and the format.
#include "ui/run/RunConfirmation.h"

#include "core/base/Text.h"
#include "core/platform/Platform.h"
#include "core/reading/LineGrammar.h"
#include "core/reading/LineReader.h"
#include "core/reading/LocusFileRules.h"
#include "core/run/MasterFileLines.h"
#include "core/run/PopulationFiles.h"
#include "core/run/SplitRun.h"
#include "ui/run/RunController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace quillmar {

bool StartsWithoutNameLine(const QString& master) {
    FileByteSource source(RunController::FileSystemPath(master));
    LineReader input(source);
    input.LeaveOutChecksum();
    // The lines as a run reads them: quoted cells, types without brackets, names sections.
    MasterFileLines lines(input);
    MasterLine line;
    while (lines.Next(line)) {
        if (line.kind != MasterLine::Kind::Data)
            continue;
        if (line.header == HeaderKind::Name)
            return false;
        if (line.locus)
            return true;
    }
    return false;
}

namespace {

// Whether a file name (in the system's own characters) ends as the name of one of a population's files
// ("A.loc", "F.loc", "M.loc"), letters in either case.
bool EndsLikeOutput(const std::filesystem::path::string_type& name) {
    const auto lower = [](auto c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    for (const PopulationFile file : kPopulationFiles) {
        const std::string suffix = FileNameOf({}, file);
        if (name.size() >= suffix.size() &&
            std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                       [&](char a, auto b) { return lower(a) == lower(b); }))
            return true;
    }
    return false;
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

// How many regular files in `folder` have names a run writes: ending in "A.loc", "F.loc" or "M.loc", in
// either case. None can be replaced but these.
std::size_t FilesNamedLikeOutputs(const std::filesystem::path& folder) {
    std::size_t count = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!EndsLikeOutput(it->path().filename().native()))
            continue;
        std::error_code kind;
        if (it->is_regular_file(kind))
            ++count;
    }
    return count;
}

} // namespace

int FilesReplaced(const QString& master, const QString& folder, bool splitOnly, const QString& populationName,
                  std::uint64_t countLimit) {
    FileByteSource source(RunController::FileSystemPath(master));
    if (source.Size() > countLimit)
        return -1;
    LineReader input(source);
    input.LeaveOutChecksum();
    const std::filesystem::path target = RunController::FileSystemPath(folder);
    // The files in the folder that a run may replace at all. Once each of them is named by a population read
    // so far, the rest of the master file cannot add to the count and is not read; a folder without any is
    // known to hold nothing to replace before the master file is read.
    const std::size_t replaceable = FilesNamedLikeOutputs(target);
    std::set<std::string> names;
    int replaced = 0;
    const auto addPopulation = [&](std::string_view nameLine) {
        const std::string base = BaseNameOf(nameLine);
        if (base.empty() || !NameFaultOf(base, target).empty())
            return;
        for (const PopulationFile file : kPopulationFiles) {
            if (splitOnly && file != PopulationFile::Integrated)
                continue;
            std::error_code ec;
            const std::string name = FileNameOf(base, file);
            if (names.insert(name).second && std::filesystem::is_regular_file(target / PathFromName(name), ec))
                ++replaced;
        }
    };
    // A file of bare loci is one population of the name the user gave, named as the run names it.
    if (!populationName.isEmpty()) {
        std::string nameLine = "NAME = " + populationName.toStdString();
        UpperCaseInPlace(nameLine.data(), nameLine.data() + nameLine.size());
        addPopulation(nameLine);
    }
    // Every NAME line starts a population, one that ends an "individual names:" section too, as the run reads
    // them; no other line names one.
    char* data = nullptr;
    std::size_t size = 0;
    while (static_cast<std::size_t>(replaced) < replaceable && input.ReadLine(data, size)) {
        if (!MayBeNameLine(data, size))
            continue;
        UpperCaseInPlace(data, data + size);
        const std::string_view stripped = WithoutInlineComment(std::string_view(data, size));
        if (HeaderKindOf(stripped) == HeaderKind::Name)
            addPopulation(stripped);
    }
    return replaced;
}

QString NotAMasterReason(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = file.read(64 * 1024);
    if (start.startsWith("\x1f\x8b"))
        return QStringLiteral("a gzip-compressed file, not a locus file: unpack it and choose the locus file inside");
    if (start.startsWith("PK\x03\x04") || start.startsWith("PK\x05\x06"))
        return QStringLiteral("a ZIP archive, not a locus file: unpack it and choose the locus file inside");
    const std::string_view bytes(start.constData(), static_cast<std::size_t>(start.size()));
    const TextEncoding encoding = DetectEncoding(bytes);
    if (!IsUtf16(encoding) && start.contains('\0'))
        return QStringLiteral("not a text file");
    return {};
}

QString OwnOutputDescription(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const QRegularExpression own(QStringLiteral("^(.+)([AFM])\\.loc$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = own.match(name);
    if (!match.hasMatch())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The header comes first: a few lines are enough.
    for (int i = 0; i < 16 && !file.atEnd(); ++i) {
        const QByteArray line = file.readLine(4096).toUpper();
        if (!line.contains("NAME"))
            continue;
        QString base = QString::fromLatin1(BaseNameOf(line.trimmed().toStdString()));
        // The parents' files name their population with "_F" and "_M" after it.
        if (base.endsWith(QLatin1String("_F"), Qt::CaseInsensitive) ||
            base.endsWith(QLatin1String("_M"), Qt::CaseInsensitive))
            base.chop(2);
        if (base.compare(match.captured(1), Qt::CaseInsensitive) != 0)
            return {};
        const QChar kind = match.captured(2).at(0).toUpper();
        const QString which = kind == u'A'   ? QStringLiteral("integrated")
                              : kind == u'F' ? QStringLiteral("female")
                                             : QStringLiteral("male");
        return QStringLiteral("the %1 file of population %2").arg(which, match.captured(1));
    }
    return {};
}

QString FormatShown(OutputFormat format) {
    const std::string_view name = FormatName(format);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString ConfirmationText(const std::vector<MasterPlan>& masters, const RunChoices& choices) {
    auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    QStringList lines{QStringLiteral("Proceeding with splitting of file..")};
    int replaced = 0;
    bool uncounted = false;
    for (const MasterPlan& m : masters) {
        lines << QDir::toNativeSeparators(m.path);
        if (!m.populationName.isEmpty())
            lines << QStringLiteral("    split as population %1 (the file has no NAME line)").arg(m.populationName);
        if (masters.size() > 1)
            lines << QStringLiteral("    output folder: %1").arg(QDir::toNativeSeparators(m.folder));
        if (m.replaced < 0)
            uncounted = true;
        else
            replaced += m.replaced;
    }
    lines << QString();
    if (masters.size() == 1)
        lines << QStringLiteral("Output folder: %1").arg(QDir::toNativeSeparators(masters.front().folder));
    else
        lines << QStringLiteral("%1 master files, run one after the other.").arg(masters.size());
    lines << QStringLiteral("Options: allow inspection %1, split only %2, new codes %3")
                 .arg(onOff(choices.allowInspection), onOff(choices.splitOnly), onOff(choices.newCodes));
    lines << QStringLiteral("Output format: %1").arg(FormatShown(choices.format));
    if (uncounted)
        lines << QStringLiteral("Files of the same names there already will be replaced (not counted for a file "
                                "this large).");
    else if (replaced == 1)
        lines << QStringLiteral("1 file of the same name is there already and will be replaced.");
    else if (replaced > 1)
        lines << QStringLiteral("%1 files of the same names are there already and will be replaced.").arg(replaced);
    return lines.join(u'\n');
}

} // namespace quillmar
