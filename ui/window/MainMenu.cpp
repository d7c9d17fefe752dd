// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's menus, their items and keys.
#include "ui/window/MainMenu.h"

#include "ui/window/MainWindow.h"

#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace quillmar {

// Items are added in the order they are shown. Most call the window's slots directly; the choice
// of a format, the phase tokens and the recent files go out as this object's own signals instead.
MainMenu::MainMenu(MainWindow* window) : QObject(window) {
    QMenuBar* bar = window->menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    m_specify = file->addAction(QStringLiteral("&Specify file to split"), window, &MainWindow::chooseMasterFile);
    m_specify->setObjectName(QStringLiteral("Specifyfiletosplit1"));
    m_specify->setShortcut(QKeySequence::Open);
    // Its shortcut belongs to the window, whether or not the menu has been opened.
    window->addAction(m_specify);
    m_splitNaming =
        file->addAction(QStringLiteral("Split with population &names..."), window, &MainWindow::chooseMasterFileNaming);
    m_splitNaming->setObjectName(QStringLiteral("SplitWithNames1"));
    m_import = file->addAction(QStringLiteral("Import &VCF…"), window, &MainWindow::importVcf);
    m_import->setObjectName(QStringLiteral("ImportVCF1"));
    // The items' tips say what a greyed-out item waits for.
    file->setToolTipsVisible(true);
    // Called for its tip: the item is enabled from the start, but its explanation is set nowhere
    // else.
    SetImportEnabled(true);
    m_recentMenu = file->addMenu(QStringLiteral("Open &recent"));
    m_recentMenu->setObjectName(QStringLiteral("Openrecent1"));
    m_formatMenu = file->addMenu(QStringLiteral("Output &format"));
    m_formatMenu->setObjectName(QStringLiteral("Outputformat1"));
    m_formats = new QActionGroup(window);
    // Exclusive, so ticking one format unticks the one before; CheckFormat relies on this.
    m_formats->setExclusive(true);
    for (const OutputFormatEntry& entry : kOutputFormats) {
        const OutputFormat format = entry.format;
        const std::string_view name = entry.name;
        // A string_view need not end in a null character, so its length is passed along.
        const QString shown = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        // Each item underlines its first letter, which no two formats share.
        QAction* item = m_formatMenu->addAction(u'&' + shown);
        item->setObjectName(QStringLiteral("Format_") + shown);
        item->setCheckable(true);
        // The format travels with its item as an int; Format and CheckFormat cast it back, so all
        // three have to agree on the type.
        item->setData(static_cast<int>(format));
        m_formats->addAction(item);
    }
    // triggered comes from the user's choice, not from setChecked, so CheckFormat can show a
    // format without FormatChosen being emitted.
    connect(m_formats, &QActionGroup::triggered, this, &MainMenu::FormatChosen);
    m_formatMenu->addSeparator();
    m_phaseTokens = m_formatMenu->addAction(QStringLiteral("&Phase tokens where none"));
    m_phaseTokens->setObjectName(QStringLiteral("PhaseTokens1"));
    m_phaseTokens->setCheckable(true);
    m_phaseTokens->setToolTip(
        QStringLiteral("Write the phase token that claims no phase ({0-}, {-0}, {00}) on every locus without one"));
    // Shares the formats' signal, so a receiver has to read both Format() and PhaseTokens() to
    // learn what now holds.
    connect(m_phaseTokens, &QAction::triggered, this, &MainMenu::FormatChosen);
    m_drops = file->addAction(QStringLiteral("&Map-ready files..."), window, &MainWindow::chooseDrops);
    m_drops->setObjectName(QStringLiteral("Mapreadyfiles1"));
    m_drops->setToolTip(
        QStringLiteral("What the files leave out: flagged individuals, loci over a missing share, below "
                       "a p, with invalid codes, or identical to others"));
    m_outputFolder = file->addAction(QStringLiteral("Output fol&der..."), window, &MainWindow::chooseOutputFolder);
    m_outputFolder->setObjectName(QStringLiteral("Outputfolder1"));
    m_outputFolder->setToolTip(QStringLiteral("Where the files of the current master file go; before one is "
                                              "chosen, those of the next one chosen"));
    m_openFolder = file->addAction(QStringLiteral("Open output fold&er"), window, &MainWindow::openOutputFolder);
    m_openFolder->setObjectName(QStringLiteral("Openoutputfolder1"));
    // Greyed out at the start; SetRunning and SetOptionsEnabled leave it alone, so a run does not
    // change it.
    m_openFolder->setEnabled(false);
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction* exitItem = file->addAction(QStringLiteral("E&xit"), window, &MainWindow::exitProgram);
    exitItem->setObjectName(QStringLiteral("Exit1"));
    exitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    window->addAction(exitItem);

    // Its items are made once the lists they change exist.
    m_viewItems = bar->addMenu(QStringLiteral("&View"));

    QMenu* info = bar->addMenu(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("Info1"));
    QAction* usage = info->addAction(QStringLiteral("&Usage info"), window, &MainWindow::showUsageHelp);
    usage->setObjectName(QStringLiteral("Usageinfo1"));
    usage->setShortcut(QKeySequence(Qt::Key_F1));
    window->addAction(usage);
    QAction* report = info->addAction(QStringLiteral("&Population report"), window, &MainWindow::showPopulationReport);
    report->setObjectName(QStringLiteral("Populationreport1"));
    info->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction* about = info->addAction(QStringLiteral("A&bout"), window, &MainWindow::showAboutBox);
    about->setObjectName(QStringLiteral("About1"));

    // The usual place on every desktop for the same two items; "Info" stays where the usage help shows it.
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    // The same action objects as in "Info", not copies. A second action with F1 would make the key
    // ambiguous, and Qt then triggers neither of them.
    help->addAction(usage);
    help->addAction(about);
}

// Sets the state and its tip together, so that the tip of a greyed-out item gives the reason.
// Disabling the action directly would leave the wrong tip.
void MainMenu::SetImportEnabled(bool enabled) {
    m_import->setEnabled(enabled);
    m_import->setToolTip(enabled ? QStringLiteral("Reads the family of a VCF or BCF, writes its master file and "
                                                  "splits that")
                                 : QStringLiteral("Not during a run, its pauses included: stop the run or let it end, "
                                                  "then import"));
}

// Greys out what would change the master file or its folder under a run. The format menu and the
// map-ready files are switched apart from this, by SetOptionsEnabled. `hasRecent` keeps an empty
// list of recent files greyed out once the run has ended.
void MainMenu::SetRunning(bool running, bool hasRecent) {
    m_specify->setEnabled(!running);
    m_splitNaming->setEnabled(!running);
    SetImportEnabled(!running);
    m_outputFolder->setEnabled(!running);
    m_recentMenu->setEnabled(!running && hasRecent);
}

void MainMenu::SetOptionsEnabled(bool enabled) {
    // Disabling the submenu puts the phase tokens out of reach as well, as their item sits inside
    // it.
    m_formatMenu->setEnabled(enabled);
    m_drops->setEnabled(enabled);
}

OutputFormat MainMenu::Format() const {
    const QAction* format = m_formats->checkedAction();
    // The constructor ticks no format, so until CheckFormat or the user has ticked one the answer
    // is Joinmap, although the menu shows no tick.
    return format != nullptr ? static_cast<OutputFormat>(format->data().toInt()) : OutputFormat::Joinmap;
}

void MainMenu::CheckFormat(OutputFormat format) {
    // A format that no item carries changes nothing: the item ticked before stays ticked.
    for (QAction* item : m_formats->actions())
        if (static_cast<OutputFormat>(item->data().toInt()) == format)
            item->setChecked(true);
}

bool MainMenu::PhaseTokens() const {
    return m_phaseTokens->isChecked();
}

void MainMenu::CheckPhaseTokens(bool checked) {
    // Does not emit FormatChosen, which hangs on triggered; a caller that needs a reaction has to
    // see to it itself.
    m_phaseTokens->setChecked(checked);
}

void MainMenu::ShowRecentFiles(const QStringList& recent, bool enabled) {
    // Also deletes the old items, which the menu owns, and their connections with them, so the
    // list can be shown again without an old path being sent twice.
    m_recentMenu->clear();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent.at(i);
        // The number is filled in before the path, so a "%1" inside a path is not taken for a
        // placeholder. The underlined character is the first digit: "1" for the first file, and
        // "1" again for a tenth.
        QAction* item =
            m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        item->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        // The path is captured by value because it has to outlive this loop. It is sent as it was
        // given; the native separators are for display.
        connect(item, &QAction::triggered, this, [this, path] { emit RecentFileChosen(path); });
    }
    // The same two conditions as in SetRunning, with `enabled` standing for "no run is going"; the
    // two have to be kept in step.
    m_recentMenu->setEnabled(!recent.isEmpty() && enabled);
}

} // namespace quillmar
