// SPDX-License-Identifier: GPL-2.0-or-later
// What the window asks before a run: the master files, where their files go, the options and the format.
#include "ui/run/RunConfirmation.h"

#include "core/run/OutputNaming.h"

#include "ui/screening/DropsText.h"

#include "ui/screening/DropsText.h"

#include <QDir>
#include <QStringList>

namespace quillmar {

QString FormatShown(OutputFormat format) {
    const std::string_view name = FormatName(format);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString ConfirmationText(const std::vector<MasterPlan>& masters, const RunOptions& options) {
    auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    QStringList lines{QStringLiteral("Proceeding with splitting of file..")};
    int replaced = 0;
    bool uncounted = false;
    for (const MasterPlan& m : masters) {
        lines << QDir::toNativeSeparators(m.path);
        if (!m.populationName.isEmpty())
            lines << QStringLiteral("    split as population %1 (the file has no NAME line)").arg(m.populationName);
        for (const PopulationRename& rename : m.renames)
            lines << QStringLiteral("    population %1 split as %2")
                         .arg(QString::fromStdString(BaseNameOf(GivenNameLine(rename.from))),
                              QString::fromStdString(rename.to));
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
                 .arg(onOff(options.allowInspection), onOff(options.splitOnly), onOff(options.newCodes));
    const QString phaseTokens = options.phaseTokens ? QStringLiteral(", phase tokens where none") : QString();
    if (!options.splitOnly && options.IntegratedOnly())
        lines << QStringLiteral("Output format: %1, one file per population (no female or male file)")
                         .arg(FormatShown(options.format)) +
                     phaseTokens;
    else
        lines << QStringLiteral("Output format: %1").arg(FormatShown(options.format)) + phaseTokens;
    if (options.drops.Any())
        lines << QStringLiteral("Left out of the files: %1").arg(DropsText(options.drops));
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
