// SPDX-License-Identifier: GPL-2.0-or-later
// What the window asks before a run: the master files, where their files go, the options and the format.
#include "RunConfirmation.h"

#include "RunController.h"
#include "core/base/Text.h"
#include "core/platform/Platform.h"
#include "core/reading/LineReader.h"
#include "core/reading/LocusFileRules.h"
#include "core/run/SplitRun.h"

#include <QDir>
#include <QStringList>

#include <filesystem>
#include <set>
#include <string>

namespace quillmar {

// Builds the question shown before a run: how many existing files it would replace, then the
// masters, folders, options and format as lines of one message. The count comes from scanning a
// master for base names and looking in the target folder for the files they give, without writing
// anything. ConfirmationText reads no files itself; it adds up the counts held in the plans, so
// these must be filled in beforehand.
int FilesReplaced(const QString& master, const QString& folder, bool splitOnly) {
    FileByteSource source(RunController::FileSystemPath(master));
    LineReader input(source);
    const std::filesystem::path target = RunController::FileSystemPath(folder);
    std::set<std::string> names;
    bool inNames = false;
    std::string_view line;
    while (ReadSignificantLine(input, line)) {
        const std::string_view stripped = WithoutInlineComment(line);
        // Everything in a names section is passed over, so an individual whose name contains NAME
        // is not taken for a population. The line that ends the section is consumed here too.
        if (inNames) {
            inNames = !EndsNamesSection(stripped);
            continue;
        }
        if (StartsNamesSection(stripped)) {
            inNames = true;
            continue;
        }
        if (!Contains(stripped, "NAME"))
            continue;
        const std::string base = BaseNameOf(stripped);
        if (base.empty() || !IsUsableBaseName(base))
            continue;
        for (const char* suffix : {"A.loc", "F.loc", "M.loc"}) {
            // With split only, base name pop1 gives just pop1A.loc; otherwise pop1F.loc and
            // pop1M.loc are looked for as well.
            if (splitOnly && suffix[0] != 'A')
                continue;
            // The set keeps a base name that occurs twice in the master from being counted twice.
            names.insert(base + suffix);
        }
    }
    int replaced = 0;
    for (const std::string& name : names) {
        std::error_code ec;
        // With the error code this does not throw: a missing folder or an unreadable path counts
        // as no file.
        if (std::filesystem::is_regular_file(target / PathFromName(name), ec))
            ++replaced;
    }
    return replaced;
}

QString FormatShown(OutputFormat format) {
    const std::string_view name = FormatName(format);
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString ConfirmationText(const std::vector<MasterPlan>& masters, const RunChoices& choices) {
    auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    QStringList lines{QStringLiteral("Proceeding with splitting of file..")};
    int replaced = 0;
    for (const MasterPlan& m : masters) {
        lines << QDir::toNativeSeparators(m.path);
        // With several masters each folder goes under its own path; a single master's folder
        // follows the blank line instead.
        if (masters.size() > 1)
            lines << QStringLiteral("    output folder: %1").arg(QDir::toNativeSeparators(m.folder));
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
    // A total of 0 adds no line.
    if (replaced == 1)
        lines << QStringLiteral("1 file of the same name is there already and will be replaced.");
    else if (replaced > 1)
        lines << QStringLiteral("%1 files of the same names are there already and will be replaced.").arg(replaced);
    return lines.join(u'\n');
}

} // namespace quillmar
