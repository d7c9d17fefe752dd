// SPDX-License-Identifier: GPL-2.0-or-later
// The help layer: a Windows program's help requests answered with the usage help, F1 at the topic of its window.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QTextBrowser;
class QWidget;

namespace quillmar {

class Dialogs;

// The help layer: it takes the requests a Windows program makes of its help system (show a help file's
// contents, jump to a topic by its context string) and answers them with an HTML help file shown in a help
// window of its own. When the file cannot be found it says so in its own message. F1 pressed in a window that
// has a topic of its own (the report window, the VCF import) opens the help there; the main window's F1 is its
// menu's "Usage info".
class HelpSystem : public QObject {
    Q_OBJECT
public:
    // `searchDirs` are the folders looked in, in order; by default the program's folder, then the installed
    // data folders.
    explicit HelpSystem(Dialogs& dialogs, QStringList searchDirs = DefaultSearchDirs());
    ~HelpSystem() override;

    // Opens the help window on the file that `helpFileName` maps to; false (after the message) when missing.
    bool ShowContents(const QString& helpFileName);
    // Scrolls the open help file to the anchor named by the context string; false when no file is open.
    bool JumpToTopic(const QString& contextString);
    // Opens the application's help file at `contextString`; false (after the message) when it is missing.
    bool ShowTopic(const QString& contextString);

    // The one place that says which window's F1 opens which topic: by the window's object name; empty for a
    // window without a topic of its own.
    static QString TopicOf(const QWidget* window);

    // The one place where a help file's name is mapped to the file that is read: "QUILLMAR.HLP" becomes
    // "quillmar-help.html" (lower case, ".hlp" replaced by "-help.html").
    static QString FileNameFor(const QString& helpFileName);
    static QStringList DefaultSearchDirs();
    // The full path of the file that `helpFileName` maps to, or empty when none of the folders holds it.
    QString Find(const QString& helpFileName) const;

    // The help window, once ShowContents has made it (for tests).
    QTextBrowser* Window() const { return m_window.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dialogs& m_dialogs;
    QStringList m_searchDirs;
    std::unique_ptr<QTextBrowser> m_window;
};

} // namespace quillmar
