// SPDX-License-Identifier: GPL-2.0-or-later
// The lists' own actions: Copy, Select all, Copy all, Save log as... and Find.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace quillmar {

class Dialogs;
class FindBar;
class ListBox;
class SharedLineList;

// What the window's lists do of their own, in each list's context menu and under its keys: Copy and Select
// all in the three column lists, Copy, Copy all and Save log as... in the log. Find (Ctrl+F, a key of the whole
// window) opens the find box over the column list that last had the focus.
class ListActions : public QObject {
    Q_OBJECT
public:
    struct Lists {
        ListBox* female;
        ListBox* integrated;
        ListBox* male;
        ListBox* log;
    };

    // `logLines`: what the log shows, as Save log as... writes it; `workingFile`: the file the log is saved
    // beside (the master file being worked on).
    ListActions(QWidget* window, Dialogs& dialogs, Lists lists, SharedLineList& logLines, FindBar* findBar,
                std::function<QString()> workingFile);

signals:
    // The find box opened (or moved to another list); the window places it.
    void FindOpened();
    // A file was saved: what the status line says ("Saved the log as run.txt in /data").
    void Saved(const QString& notice);

private:
    void OpenFind();
    void SaveLog();

    QWidget* m_window;
    Dialogs& m_dialogs;
    Lists m_lists;
    SharedLineList& m_logLines;
    FindBar* m_findBar;
    std::function<QString()> m_workingFile;
    ListBox* m_findTarget;
};

} // namespace quillmar
