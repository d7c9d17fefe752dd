// SPDX-License-Identifier: GPL-2.0-or-later
// Choosing master files, looking at each before its run, the confirmation and the queue.
#include "ui/window/RunPlanner.h"

#include "core/lists/SharedLineList.h"
#include "core/run/MasterFileCheck.h"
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
    return m_dialogs.OpenFiles(m_window, {QStringLiteral("joinmap style locus (*.loc)"), QStringLiteral("any (*.*)")},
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
    const QString folder = m_dialogs.ChooseFolder(
        m_window, QStringLiteral("Output folder for %1").arg(QFileInfo(master).fileName()), OutputFolderOf(master));
    if (folder.isEmpty())
        return;
    m_settings.SetOutputFolder(master, folder);
}

bool RunPlanner::Confirm(const QStringList& paths, const RunOptions& options) {
    std::vector<MasterPlan> plans;
    for (const QString& path : paths) {
        m_settings.AddRecentFile(path);
        MasterPlan plan{QFileInfo(path).absoluteFilePath(), {}, 0, {}};
        try {
            // One look at the file answers every question below.
            RunOptions looked = options;
            looked.outputFolder = FileSystemPath(m_settings.OutputFolder(path));
            const MasterFileCheck check = CheckMasterFile(FileSystemPath(plan.path), looked, kCountLimit);
            plan.folder = PathText(check.folder);
            // Files that are no master file are refused before anything is read into the lists.
            if (!check.refusal.empty()) {
                Log("failed: " + QFileInfo(path).fileName().toStdString() + ": " + check.refusal);
                ShowRunError(m_dialogs,
                             (QDir::toNativeSeparators(path) + QStringLiteral(": ")).toStdString() + check.refusal);
                continue;
            }
            // One of the tool's own output files chosen by mistake would be split again: ask first.
            if (!check.ownOutput.empty() &&
                !m_dialogs.Confirm(
                    QStringLiteral("Confirm"),
                    QStringLiteral("%1 %2.\nSplit it as a master file all the same?")
                        .arg(QFileInfo(path).fileName(), QString::fromStdString(check.OwnOutputNotice()))))
                continue;
            // A file of bare loci is split as one population only under a name the user gives.
            if (check.bareLoci) {
                plan.populationName = m_dialogs.AskText(
                    m_window, QStringLiteral("Population name"),
                    QStringLiteral("%1 has loci but no NAME line.\nName its population to split it as one population "
                                   "(NIND from its first locus, POPT CP), or cancel to leave the file out:")
                        .arg(QFileInfo(path).fileName()),
                    QStringLiteral("pop-") + QFileInfo(path).completeBaseName());
                if (plan.populationName.isEmpty())
                    continue;
            }
            plan.replaced = check.ReplacedWith(plan.populationName.toStdString());
        } catch (const std::exception& failure) {
            const std::string message = RunErrorMessage(failure);
            // A file that is gone is not offered again.
            if (!QFileInfo::exists(path))
                m_settings.RemoveRecentFile(path);
            Log("failed: " + QFileInfo(path).fileName().toStdString() + ": " + message);
            ShowRunError(m_dialogs, (QDir::toNativeSeparators(path) + QStringLiteral(": ")).toStdString() + message);
            continue;
        }
        plans.push_back(plan);
    }
    emit RecentFilesChanged();
    if (plans.empty())
        return false;
    emit MasterChosen(plans.front().path);
    if (!m_dialogs.Confirm(QStringLiteral("Confirm"), ConfirmationText(plans, options)))
        return false;
    m_queue.Assign(plans);
    return true;
}

} // namespace quillmar
