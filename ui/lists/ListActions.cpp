// SPDX-License-Identifier: GPL-2.0-or-later
// The lists' context menus and keys, the find box's list, and the log saved as a file.
#include "ui/lists/ListActions.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/files/OutputFile.h"
#include "core/lists/SharedLineList.h"
#include "ui/base/Application.h"
#include "ui/base/Dialogs.h"
#include "ui/base/FileSystemPath.h"
#include "ui/lists/FindBar.h"
#include "ui/lists/ListBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <limits>
#include <string>

namespace quillmar {

// Gives the three column lists and the log their context menus and shortcuts, opens the find box
// on the right column, and writes the log to a file. The constructor makes the actions, which lead
// to the lists' own slots or to OpenFind and SaveLog. The focus handler and OpenFind share
// m_findTarget, which starts as the integrated list so that a search has a target before any
// column has had the focus. The working file is asked for at each save, so the suggested folder
// follows it.
ListActions::ListActions(QWidget* window, Dialogs& dialogs, Lists lists, SharedLineList& logLines, FindBar* findBar,
                         std::function<QString()> workingFile)
    : QObject(window), m_window(window), m_dialogs(dialogs), m_lists(lists), m_logLines(logLines), m_findBar(findBar),
      m_workingFile(std::move(workingFile)), m_findTarget(lists.integrated) {
    // The find box searches the column list that last had the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The log is left out, so focus moving to it or to the find box's text field keeps the
        // earlier column as the target.
        for (ListBox* list : {m_lists.female, m_lists.integrated, m_lists.male})
            if (now == list)
                m_findTarget = list;
    });
    auto* find = new QAction(QStringLiteral("&Find..."), window);
    find->setObjectName(QStringLiteral("Find1"));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, &ListActions::OpenFind);
    // Added to the window, the shortcut works wherever the focus is in it.
    window->addAction(find);

    for (ListBox* list : {m_lists.female, m_lists.integrated, m_lists.male, m_lists.log}) {
        connect(list, &ListBox::CopyRefused, this, [this] {
            m_dialogs.Information(QStringLiteral("Information"),
                                  QStringLiteral("Too many lines to copy at once. The files the run wrote hold "
                                                 "them all."));
        });
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* copy = new QAction(QStringLiteral("&Copy"), list);
        copy->setObjectName(QStringLiteral("Copy"));
        copy->setShortcut(QKeySequence::Copy);
        // Each list has its own copy action with the same keys. Limited to the focused list they
        // stay distinct; with window-wide shortcuts Qt would find them ambiguous and trigger none.
        copy->setShortcutContext(Qt::WidgetShortcut);
        connect(copy, &QAction::triggered, list, &ListBox::CopySelection);
        list->addAction(copy);
        if (list == m_lists.log) {
            auto* copyAll = new QAction(QStringLiteral("Copy &all"), list);
            copyAll->setObjectName(QStringLiteral("CopyAll"));
            connect(copyAll, &QAction::triggered, list, &ListBox::CopyAll);
            list->addAction(copyAll);
            auto* save = new QAction(QStringLiteral("&Save log as..."), list);
            save->setObjectName(QStringLiteral("SaveLog"));
            connect(save, &QAction::triggered, this, &ListActions::SaveLog);
            list->addAction(save);
        } else {
            auto* all = new QAction(QStringLiteral("Select &all"), list);
            all->setObjectName(QStringLiteral("SelectAll"));
            all->setShortcut(QKeySequence::SelectAll);
            all->setShortcutContext(Qt::WidgetShortcut);
            connect(all, &QAction::triggered, list, &ListBox::selectAll);
            list->addAction(all);
            // This is the window's own find action, shared by the columns; a second one with the
            // same keys would clash with it.
            list->addAction(find);
        }
    }
}

void ListActions::OpenFind() {
    // The column list that has the window's focus, also when the window is not the active one.
    for (ListBox* list : {m_lists.female, m_lists.integrated, m_lists.male})
        if (m_window->focusWidget() == list)
            m_findTarget = list;
    m_findBar->Open(m_findTarget, m_findTarget == m_lists.female ? QStringLiteral("Female")
                                  : m_findTarget == m_lists.male ? QStringLiteral("Male")
                                                                 : QStringLiteral("Integrated"));
    emit FindOpened();
}

void ListActions::SaveLog() {
    // Beside the master file being worked on, so that a project's log stays with its files.
    const QString start = QFileInfo(m_workingFile()).dir().filePath(QStringLiteral("quillmar-log.txt"));
    const QString path = m_dialogs.SaveFile(m_window, QStringLiteral("Save log as"),
                                            {QStringLiteral("text (*.txt)"), QStringLiteral("any (*.*)")}, start);
    // An empty path means no file was chosen, so nothing is written or reported.
    if (path.isEmpty())
        return;
    // The log's own bytes, one line each, as the tool writes every file the user names.
    try {
        OutputFile out(FileSystemPath(path), QFileInfo(path).fileName().toStdString(), {}, FileUse::Write,
                       TargetRule::Given);
        // ShownCount covers announced rows only, so lines added since the last announcement are
        // not written.
        for (std::size_t row = 0; row < m_logLines.ShownCount(); ++row) {
            // The largest limit asks for the whole line, where the display stops at kShownBytes.
            const auto line = m_logLines.Shown(row, std::numeric_limits<std::size_t>::max());
            // A row that cannot be had becomes an empty line, so later rows keep their places:
            // without row 7, row 8 is still the file's ninth line.
            out.WriteLine(line ? std::string_view(line->bytes) : std::string_view());
        }
        // Saved is emitted only once Commit has returned; a SplitError from opening, writing or
        // committing skips it and shows the error instead.
        out.Commit();
        emit Saved(QStringLiteral("Saved the log as %1 in %2")
                       .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    } catch (const SplitError& failure) {
        m_dialogs.Error(ApplicationTitle(), QString::fromStdString(WithFullStop(failure.what())));
    }
}

} // namespace quillmar
