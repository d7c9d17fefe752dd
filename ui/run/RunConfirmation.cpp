// SPDX-License-Identifier: GPL-2.0-or-later
// What the window asks before a run: the master files, where their files go, the options and the format.
#include "ui/run/RunConfirmation.h"

#include "core/run/OutputNaming.h"

#include "ui/screening/DropsText.h"

#include <QDir>
#include <QStringList>

namespace quillmar {

// Puts a planned run into words: ConfirmationText lists the master files, their output folders,
// the options and what will be replaced, while ChangedOptionsText names the differences between
// two sets of options. Both take their on/off and format words from the same small helpers, so the
// two texts agree in wording. The functions work from their arguments alone and share no state;
// the numbers of files to be replaced arrive already counted in each MasterPlan.
QString FormatShown(OutputFormat format) {
    const std::string_view name = FormatName(format);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

namespace {

QString OnOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

QString OptionsText(const RunOptions& options) {
    return QStringLiteral("allow inspection %1, split only %2, new codes %3")
        .arg(OnOff(options.allowInspection), OnOff(options.splitOnly), OnOff(options.newCodes));
}

QString FormatText(const RunOptions& options) {
    QString text = FormatShown(options.format);
    // With split only on, this note is left out whatever IntegratedOnly() returns.
    if (!options.splitOnly && options.IntegratedOnly())
        text += QStringLiteral(", one file per population (no female or male file)");
    if (options.phaseTokens)
        text += QStringLiteral(", phase tokens where none");
    return text;
}

QString ChangedOptionsText(const RunOptions& before, const RunOptions& after) {
    QStringList changed;
    if (after.format != before.format)
        changed << QStringLiteral("output format ") + FormatShown(after.format);
    if (after.phaseTokens != before.phaseTokens)
        changed << QStringLiteral("phase tokens where none ") + OnOff(after.phaseTokens);
    if (after.allowInspection != before.allowInspection)
        changed << QStringLiteral("allow inspection ") + OnOff(after.allowInspection);
    if (after.splitOnly != before.splitOnly)
        changed << QStringLiteral("split only ") + OnOff(after.splitOnly);
    if (after.newCodes != before.newCodes)
        changed << QStringLiteral("new codes ") + OnOff(after.newCodes);
    // The drops are compared as a whole, so one changed name or limit lists them all again. Going
    // from some drops to none gives "left out of the files: nothing", so that switching them off
    // is reported too.
    if (after.drops != before.drops)
        changed << QStringLiteral("left out of the files: ") +
                       (after.drops.Any() ? DropsText(after.drops) : QStringLiteral("nothing"));
    return changed.join(QStringLiteral(", "));
}

QString ConfirmationText(const std::vector<MasterPlan>& masters, const RunOptions& options) {
    QStringList lines{QStringLiteral("Proceeding with splitting of file..")};
    int replaced = 0;
    bool uncounted = false;
    // Starts true so that the first uncounted file decides; it is read only when uncounted is set.
    bool allReadOnce = true; // of the files not counted
    for (const MasterPlan& m : masters) {
        lines << QDir::toNativeSeparators(m.path);
        if (!m.populationName.isEmpty())
            lines << QStringLiteral("    split as population %1 (the file has no NAME line)").arg(m.populationName);
        // Both values go into one arg() call, which fills the places in a single pass: a "%2"
        // inside a population's name is not taken for a place to fill.
        for (const PopulationRename& rename : m.renames)
            lines << QStringLiteral("    population %1 split as %2")
                         .arg(QString::fromStdString(BaseNameOf(GivenNameLine(rename.from))),
                              QString::fromStdString(rename.to));
        if (masters.size() > 1)
            lines << QStringLiteral("    output folder: %1").arg(QDir::toNativeSeparators(m.folder));
        // The -1 must stay out of the sum. Counts of 3 and -1 leave replaced at 3 but set
        // uncounted, and the closing line then gives no number.
        if (m.replaced < 0) {
            uncounted = true;
            allReadOnce = allReadOnce && m.readOnce;
        } else {
            replaced += m.replaced;
        }
    }
    lines << QString();
    // front() needs this test: an empty list takes the other branch.
    if (masters.size() == 1)
        lines << QStringLiteral("Output folder: %1").arg(QDir::toNativeSeparators(masters.front().folder));
    else
        lines << QStringLiteral("%1 master files, run one after the other.").arg(masters.size());
    lines << QStringLiteral("Options: ") + OptionsText(options);
    lines << QStringLiteral("Output format: %1").arg(FormatText(options));
    if (options.drops.Any())
        lines << QStringLiteral("Left out of the files: %1").arg(DropsText(options.drops));
    // Uncounted files are looked at before the sum, which would be too low with one of them
    // missing. The read-only-once wording needs every uncounted file to be of that kind. With all
    // files counted and none replaced, no line is added.
    if (uncounted && allReadOnce)
        lines << QStringLiteral("Files of the same names there already will be replaced (not counted for a file "
                                "that can be read only once).");
    else if (uncounted)
        lines << QStringLiteral("Files of the same names there already will be replaced (not counted for a file "
                                "this large).");
    else if (replaced == 1)
        lines << QStringLiteral("1 file of the same name is there already and will be replaced.");
    else if (replaced > 1)
        lines << QStringLiteral("%1 files of the same names are there already and will be replaced.").arg(replaced);
    return lines.join(u'\n');
}

} // namespace quillmar
