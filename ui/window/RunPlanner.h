// SPDX-License-Identifier: GPL-2.0-or-later
// The window's runs planned: master files chosen, each looked at once, confirmed together and queued.
#pragma once

#include "core/files/WrittenFiles.h"
#include "core/run/MasterFileCheck.h"
#include "core/run/RunOptions.h"
#include "ui/run/MasterQueue.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <string>

class QWidget;

namespace quillmar {

struct MasterFileCheck;
struct MasterPlan;
class Dialogs;
class LineListModel;
class RunController;
class WindowSettings;

// Plans the window's runs. Master files come from the file dialog, the recent files, a drop or a VCF import;
// each becomes the last path chosen and is looked at once before anything is read into the lists: a file
// that is no master file is named in the error box and the log, one of the tool's own output files and a
// file of bare loci raise their questions (a file refused or left out there leaves the recent files), a
// population that an earlier file of the queue writes into the same folder is asked another name, and the
// rest are confirmed together (their folder changed there, if the user wants) and queued, to run one after
// the other. Nothing is planned while a run goes.
class RunPlanner : public QObject {
    Q_OBJECT
public:
    // `log`: the window's log, where refusals and a VCF import's summary go.
    RunPlanner(QWidget* window, Dialogs& dialogs, WindowSettings& settings, LineListModel& log,
               const RunController& run);

    // The file dialog: the master files chosen there, none when it was cancelled.
    QStringList ChooseMasterFiles();
    // "Import VCF…": the master file the import wrote, what it did logged; empty when none was written or a
    // run goes. `format`: the output format chosen, which may need the import's phase tokens.
    QString ImportVcf(OutputFormat format);
    // Looks at each of `paths`, asks what must be asked, and asks to confirm the rest with the user's
    // `options`; those confirmed replace the queue. False when nothing is to run. Populations of one name in
    // two of the files would write the same files: the later one is asked another name. With `askNames`,
    // every population is asked its name.
    bool Confirm(const QStringList& paths, const RunOptions& options, bool askNames = false);
    // The files confirmed that are still to run.
    MasterQueue& Queue() { return m_queue; }

    // The folder `master`'s files go into: the one chosen for it, or its own.
    QString OutputFolderOf(const QString& master) const;
    // "Output folder...": asks where `master`'s files go and remembers the answer; with no master file, where
    // the files of the next one chosen go.
    void ChooseOutputFolder(const QString& master);

signals:
    // Something the status line says: where files will go.
    void Notice(const QString& text);
    // The first of the files about to be confirmed, which the window names as its current master file.
    void MasterChosen(const QString& path);
    // The recent files changed.
    void RecentFilesChanged();

private:
    // A file of the confirmation: as it is confirmed, and what one look at it found.
    struct Plan {
        MasterPlan master;
        MasterFileCheck check;
        bool everyName = false; // looked at through every NAME line (see CheckMasterFile)
    };
    // Looks at the master file at `path` for a run with `options` into its output folder; false when it is
    // refused (see MasterFileCheck::refusal).
    bool Look(const QString& path, const RunOptions& options, Plan& plan);
    // A line in the window's log.
    void Log(const std::string& line);
    // The names a master file's populations are split under (see Confirm): asked for each with `askEach`, and
    // for each whose base name one of the files before it claimed in the same folder (`claimed`; `claimedBy`
    // names the file, by folder and base name); the names given go into `plan`, `stem` (the file's name without
    // its extensions) suggests one. False: the user left the file out.
    bool NamePopulations(const MasterFileCheck& check, const QString& stem, bool askEach, WrittenFiles& claimed,
                         std::map<QString, QString>& claimedBy, MasterPlan& plan);

    QWidget* m_window;
    Dialogs& m_dialogs;
    WindowSettings& m_settings;
    LineListModel& m_log;
    const RunController& m_run;
    MasterQueue m_queue;
    QString m_nextFolder; // chosen before any master file, for the next one
};

} // namespace quillmar
