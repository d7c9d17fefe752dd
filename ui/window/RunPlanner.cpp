// SPDX-License-Identifier: GPL-2.0-or-later
// Choosing master files, looking at each before its run, the confirmation and the queue.
#include "ui/window/RunPlanner.h"

#include "core/lists/SharedLineList.h"
#include "core/run/MasterFileCheck.h"
#include "core/run/OutputNaming.h"
#include "ui/base/Dialogs.h"
#include "ui/base/FileSystemPath.h"
#include "ui/lists/LineListModel.h"
#include "ui/run/RunConfirmation.h"
#include "ui/run/RunController.h"
#include "ui/run/RunError.h"
#include "ui/vcf/VcfImportDialog.h"
#include "ui/window/WindowSettings.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <vector>

namespace quillmar {

RunPlanner::RunPlanner(QWidget* window, Dialogs& dialogs, WindowSettings& settings, LineListModel& log,
                       const RunController& run)
    : QObject(window), m_window(window), m_dialogs(dialogs), m_settings(settings), m_log(log), m_run(run) {}

void RunPlanner::Log(const std::string& line) {
    m_log.Lines().Append(line);
    m_log.Flush();
}

QStringList RunPlanner::ChooseMasterFiles() {
    return m_dialogs.OpenFiles(m_window,
                               {QStringLiteral("joinmap style locus (*.loc *.loc.gz)"), QStringLiteral("any (*.*)")},
                               m_settings.LastPath());
}

// A VCF's master file, once written, is split as if it had been chosen. What each import tried was asked to do
// and how it ended go to the log; the dialog's choices are remembered however it closed.
QString RunPlanner::ImportVcf(OutputFormat format) {
    if (m_run.IsRunning())
        return {};
    // The dialog starts with VCFs: in the folder of the last one, else in the last master file's.
    const QString last = m_settings.LastVcf();
    const QString vcf = m_dialogs.OpenFile(
        m_window, {QStringLiteral("VCF (*.vcf *.vcf.gz *.vcf.bgz *.bcf)"), QStringLiteral("any (*.*)")},
        !last.isEmpty()                    ? last
        : !m_settings.LastPath().isEmpty() ? QFileInfo(m_settings.LastPath()).absolutePath()
                                           : QString());
    if (vcf.isEmpty())
        return {};
    VcfImportDialog dialog(m_dialogs, m_window);
    if (!dialog.OpenVcf(vcf))
        return {};
    m_settings.SetLastVcf(vcf);
    dialog.ApplyChoices(m_settings.VcfChoices(vcf));
    dialog.SetOutputFormat(format);
    const bool written = dialog.exec() == QDialog::Accepted;
    m_settings.SetVcfChoices(vcf, dialog.Choices());
    for (const QString& line : dialog.LogLines())
        Log(line.toStdString());
    return written ? dialog.MasterPath() : QString();
}

QString RunPlanner::OutputFolderOf(const QString& master) const {
    const QString folder = m_settings.OutputFolder(master);
    return PathText(OutputFolderFor(FileSystemPath(QFileInfo(master).absoluteFilePath()), FileSystemPath(folder)));
}

void RunPlanner::ChooseOutputFolder(const QString& master) {
    if (master.isEmpty()) {
        // Before any master file: the folder of the next one chosen.
        const QString start = !m_nextFolder.isEmpty()            ? m_nextFolder
                              : !m_settings.LastPath().isEmpty() ? QFileInfo(m_settings.LastPath()).absolutePath()
                                                                 : QString();
        const QString folder =
            m_dialogs.ChooseFolder(m_window, QStringLiteral("Output folder for the next master file"), start);
        if (folder.isEmpty())
            return;
        m_nextFolder = folder;
        emit Notice(QStringLiteral("The next master file's files go to %1").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    const QString folder = m_dialogs.ChooseFolder(
        m_window, QStringLiteral("Output folder for %1").arg(QFileInfo(master).fileName()), OutputFolderOf(master));
    if (folder.isEmpty())
        return;
    m_settings.SetOutputFolder(master, folder);
    emit Notice(
        QStringLiteral("The files of %1 go to %2").arg(QFileInfo(master).fileName(), QDir::toNativeSeparators(folder)));
}

bool RunPlanner::Look(const QString& path, const RunOptions& options, Plan& plan) {
    RunOptions looked = options;
    looked.outputFolder = FileSystemPath(m_settings.OutputFolder(path));
    plan.check = CheckMasterFile(FileSystemPath(plan.master.path), looked, kCountLimit, plan.everyName);
    plan.master.folder = PathText(plan.check.folder);
    plan.master.replaced = plan.check.ReplacedWith(plan.master.populationName.toStdString(), plan.master.renames);
    plan.master.readOnce = !plan.check.looked;
    return plan.check.refusal.empty();
}

bool RunPlanner::Confirm(const QStringList& paths, const RunOptions& options, bool askNames) {
    std::vector<Plan> plans;
    // The populations the files before have, in their folders: a later file's of the same name there would
    // replace their files (the run's own rule, see WrittenFiles).
    WrittenFiles claimed;
    std::map<QString, QString> claimedBy; // the file that claimed each, by folder and base name, for the question
    for (const QString& path : paths) {
        m_settings.AddRecentFile(path);
        // The folder chosen for the next master file goes to each of these that has none of its own.
        if (!m_nextFolder.isEmpty() && m_settings.OutputFolder(path).isEmpty())
            m_settings.SetOutputFolder(path, m_nextFolder);
        Plan plan;
        plan.master = MasterPlan{QFileInfo(path).absoluteFilePath(), {}, 0, {}, {}};
        // Every population of a file of a queue is looked for (up to the size whose files are counted), so that
        // one that another file writes too is found before anything is run.
        plan.everyName = askNames || (paths.size() > 1 && QFileInfo(path).size() <= static_cast<qint64>(kCountLimit));
        // Named after the file, without the ".gz" of a compressed one.
        QString stem = QFileInfo(path).fileName();
        if (stem.endsWith(QStringLiteral(".gz"), Qt::CaseInsensitive))
            stem.chop(3);
        stem = QFileInfo(stem).completeBaseName();
        // A file refused, or left out at a question, is not offered again under "Open recent".
        bool leftOut = true;
        try {
            // One look at the file answers every question below.
            // Files that are no master file are refused before anything is read into the lists.
            if (!Look(path, options, plan)) {
                Log("failed: " + QFileInfo(path).fileName().toStdString() + ": " + plan.check.refusal);
                ShowRunError(m_dialogs, (QDir::toNativeSeparators(path) + QStringLiteral(": ")).toStdString() +
                                            plan.check.refusal);
            } else if (!plan.check.ownOutput.empty() &&
                       !m_dialogs.Confirm(QStringLiteral("Confirm"),
                                          QStringLiteral("%1 %2.\nSplit it as a master file all the same?")
                                              .arg(QFileInfo(path).fileName(),
                                                   QString::fromStdString(plan.check.OwnOutputNotice())))) {
                // One of the tool's own output files chosen by mistake would be split again: asked first.
            } else {
                leftOut = false;
                if (plan.check.bareLoci) {
                    // A file of bare loci is split as one population only under a name the user gives; the
                    // name given last for it is offered again, so that its files keep their names.
                    const QString remembered = m_settings.PopulationName(path);
                    plan.master.populationName = m_dialogs.AskText(
                        m_window, QStringLiteral("Population name"),
                        QStringLiteral("%1 has loci but no NAME line.\nName its population to split it as one "
                                       "population (NIND from its first locus, POPT CP), or cancel to leave the file "
                                       "out:")
                            .arg(QFileInfo(path).fileName()),
                        remembered.isEmpty() ? QStringLiteral("pop-") + stem : remembered);
                    leftOut = plan.master.populationName.isEmpty();
                }
                leftOut = leftOut || !NamePopulations(plan.check, stem, askNames, claimed, claimedBy, plan.master);
                if (!leftOut && !plan.master.populationName.isEmpty())
                    m_settings.SetPopulationName(path, plan.master.populationName);
                plan.master.replaced =
                    plan.check.ReplacedWith(plan.master.populationName.toStdString(), plan.master.renames);
            }
        } catch (const std::exception& failure) {
            const std::string message = RunErrorMessage(failure);
            Log("failed: " + QFileInfo(path).fileName().toStdString() + ": " + message);
            ShowRunError(m_dialogs, (QDir::toNativeSeparators(path) + QStringLiteral(": ")).toStdString() + message);
        }
        if (leftOut) {
            m_settings.RemoveRecentFile(path);
            continue;
        }
        plans.push_back(std::move(plan));
    }
    m_nextFolder.clear();
    emit RecentFilesChanged();
    if (plans.empty())
        return false;
    emit MasterChosen(plans.front().master.path);
    // "Change folder..." sends every file of the confirmation to another folder, remembered for each; the
    // confirmation then counts again what would be replaced there, and asks again. (A population two of the
    // files now write into one folder is refused by the later one's run, as the command line refuses it.)
    for (;;) {
        std::vector<MasterPlan> masters;
        for (const Plan& plan : plans)
            masters.push_back(plan.master);
        const Dialogs::Answer answer = m_dialogs.ConfirmOr(
            QStringLiteral("Confirm"), ConfirmationText(masters, options), QStringLiteral("Change &folder..."));
        if (answer == Dialogs::Answer::Cancel)
            return false;
        if (answer == Dialogs::Answer::Ok) {
            m_queue.Assign(masters);
            return true;
        }
        const QString folder = m_dialogs.ChooseFolder(
            m_window,
            plans.size() == 1
                ? QStringLiteral("Output folder for %1").arg(QFileInfo(plans.front().master.path).fileName())
                : QStringLiteral("Output folder for the %1 master files").arg(plans.size()),
            plans.front().master.folder);
        if (folder.isEmpty())
            continue;
        for (Plan& plan : plans) {
            m_settings.SetOutputFolder(plan.master.path, folder);
            try {
                Look(plan.master.path, options, plan);
            } catch (const std::exception&) {
                // Looked at a moment ago: the run meets whatever has changed since, and says so.
                plan.master.folder = folder;
                plan.master.replaced = -1;
            }
        }
    }
}

bool RunPlanner::NamePopulations(const MasterFileCheck& check, const QString& stem, bool askEach, WrittenFiles& claimed,
                                 std::map<QString, QString>& claimedBy, MasterPlan& plan) {
    const QString file = QFileInfo(plan.path).fileName();
    // The given population of a file of bare loci first, then those of its NAME lines.
    std::vector<std::string> bases;
    if (!plan.populationName.isEmpty())
        bases.push_back(BaseNameOf(GivenNameLine(plan.populationName.toStdString())));
    bases.insert(bases.end(), check.populations.begin(), check.populations.end());
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const bool given = i == 0 && !plan.populationName.isEmpty();
        const std::string& base = bases[i];
        std::string now = base;
        // A name the user gives: the given population's name, or a rename ("-" first, so that the rename names
        // exactly this base name).
        const auto rename = [&](const QString& name) {
            if (given)
                plan.populationName = name;
            else
                plan.renames.push_back({"-" + base, name.toStdString()});
            now = BaseNameOf(GivenNameLine(name.toStdString()));
        };
        if (askEach && !given) {
            const QString name = m_dialogs.AskText(
                m_window, QStringLiteral("Population name"),
                QStringLiteral("Population %1 of %2:\nsplit it under this name or another, or cancel to leave the "
                               "file out:")
                    .arg(QString::fromStdString(base), file),
                QString::fromStdString(base));
            if (name.isEmpty())
                return false;
            if (BaseNameOf(GivenNameLine(name.toStdString())) != base)
                rename(name);
        }
        const auto key = [&] { return PathText(check.folder) + u'\n' + QString::fromStdString(now); };
        while (!claimed.Claim(check.folder, now)) {
            const QString name = m_dialogs.AskText(
                m_window, QStringLiteral("Population name"),
                QStringLiteral("%1 and %2 both hold population %3: their files would replace each other's.\nName "
                               "the population of %2 to keep them apart, or cancel to leave the file out:")
                    .arg(claimedBy[key()], file, QString::fromStdString(now)),
                QStringLiteral("pop-") + stem);
            if (name.isEmpty())
                return false;
            rename(name);
        }
        claimedBy[key()] = file;
    }
    return true;
}

} // namespace quillmar
