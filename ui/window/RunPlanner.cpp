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

// A VCF's master file, once written, is split as if it had been chosen; the import's summary goes to the log.
QString RunPlanner::ImportVcf() {
    const QString vcf = m_dialogs.OpenFile(
        m_window, {QStringLiteral("VCF (*.vcf *.vcf.gz *.vcf.bgz *.bcf)"), QStringLiteral("any (*.*)")},
        m_settings.LastPath());
    VcfImportDialog dialog(m_dialogs, m_window);
    if (m_run.IsRunning() || vcf.isEmpty() || !dialog.OpenVcf(vcf) || dialog.exec() != QDialog::Accepted)
        return {};
    for (const QString& line : dialog.SummaryLines())
        Log(line.toStdString());
    return dialog.MasterPath();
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

bool RunPlanner::Confirm(const QStringList& paths, const RunOptions& options, bool askNames) {
    std::vector<MasterPlan> plans;
    std::map<std::string, QString> claimed; // base names of the files before, by the file that has them
    for (const QString& path : paths) {
        m_settings.AddRecentFile(path);
        MasterPlan plan{QFileInfo(path).absoluteFilePath(), {}, 0, {}, {}};
        // Named after the file, without the ".gz" of a compressed one.
        QString stem = QFileInfo(path).fileName();
        if (stem.endsWith(QStringLiteral(".gz"), Qt::CaseInsensitive))
            stem.chop(3);
        stem = QFileInfo(stem).completeBaseName();
        try {
            // One look at the file answers every question below.
            RunOptions looked = options;
            looked.outputFolder = FileSystemPath(m_settings.OutputFolder(path));
            const MasterFileCheck check = CheckMasterFile(FileSystemPath(plan.path), looked, kCountLimit, askNames);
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
                    QStringLiteral("pop-") + stem);
                if (plan.populationName.isEmpty())
                    continue;
            }
            if (!NamePopulations(check, stem, askNames, claimed, plan))
                continue;
            plan.replaced = check.ReplacedWith(plan.populationName.toStdString(), plan.renames);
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

bool RunPlanner::NamePopulations(const MasterFileCheck& check, const QString& stem, bool askEach,
                                 std::map<std::string, QString>& claimed, MasterPlan& plan) {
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
        while (claimed.count(now) > 0) {
            const QString name = m_dialogs.AskText(
                m_window, QStringLiteral("Population name"),
                QStringLiteral("%1 and %2 both hold population %3: their files would replace each other's.\nName "
                               "the population of %2 to keep them apart, or cancel to leave the file out:")
                    .arg(claimed[now], file, QString::fromStdString(now)),
                QStringLiteral("pop-") + stem);
            if (name.isEmpty())
                return false;
            rename(name);
        }
        claimed[now] = file;
    }
    return true;
}

} // namespace quillmar
