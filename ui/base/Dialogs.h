// SPDX-License-Identifier: GPL-2.0-or-later
// The one seam every dialog and message box of the window goes through.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace quillmar {

// Every dialog and message box the tool shows goes through this one seam; tests install a scripted fake.
// Message boxes are application-modal and centred on the screen, so they take no parent.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The file-open dialog for an existing file. `filters` are Qt name filters, the first one selected; it
    // opens in `startPath` (a folder, or the folder of a file) when not empty, no name filled in. Returns the
    // chosen absolute path, or empty when cancelled.
    virtual QString OpenFile(QWidget* parent, const QStringList& filters, const QString& startPath) = 0;
    // The same dialog letting the user choose several files; their absolute paths in the order chosen, or
    // none when cancelled.
    virtual QStringList OpenFiles(QWidget* parent, const QStringList& filters, const QString& startPath) = 0;
    // The folder dialog, captioned `caption`, starting in `startFolder`. Returns the chosen absolute folder, or
    // empty when cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& caption, const QString& startFolder) = 0;
    // The file-save dialog, captioned `caption`, asking before it replaces a file. Returns the chosen
    // absolute path, or empty when cancelled.
    virtual QString SaveFile(QWidget* parent, const QString& caption, const QStringList& filters,
                             const QString& startPath) = 0;
    // A modal question with "OK" (the default) and "Cancel" (also Esc and the close box); true for "OK".
    virtual bool Confirm(const QString& caption, const QString& text) = 0;
    // The same question with a third button, captioned `other`, that answers neither (a question asked again
    // once the user has changed what it is about).
    enum class Answer { Cancel, Ok, Other };
    virtual Answer ConfirmOr(const QString& caption, const QString& text, const QString& other) {
        (void)other;
        return Confirm(caption, text) ? Answer::Ok : Answer::Cancel;
    }
    // A line of text asked for under `text`, `initial` filled in; empty when cancelled.
    virtual QString AskText(QWidget* parent, const QString& caption, const QString& text, const QString& initial) = 0;
    // A modal message with the information icon and one "OK".
    virtual void Information(const QString& caption, const QString& text) = 0;
    // The top-level error box: critical icon and one "OK".
    virtual void Error(const QString& caption, const QString& text) = 0;
    // The help layer's own message when it cannot show a help file: warning icon and one "OK".
    virtual void HelpMissing(const QString& caption, const QString& text) = 0;
};

// The real dialogs: QFileDialog and QMessageBox. Every message box's title names the program after its caption,
// and its text has overlong words shortened (see MessageText.h): the caller's full text belongs in the log.
class QtDialogs : public Dialogs {
public:
    QString OpenFile(QWidget* parent, const QStringList& filters, const QString& startPath) override;
    QStringList OpenFiles(QWidget* parent, const QStringList& filters, const QString& startPath) override;
    QString ChooseFolder(QWidget* parent, const QString& caption, const QString& startFolder) override;
    QString SaveFile(QWidget* parent, const QString& caption, const QStringList& filters,
                     const QString& startPath) override;
    bool Confirm(const QString& caption, const QString& text) override;
    Answer ConfirmOr(const QString& caption, const QString& text, const QString& other) override;
    QString AskText(QWidget* parent, const QString& caption, const QString& text, const QString& initial) override;
    void Information(const QString& caption, const QString& text) override;
    void Error(const QString& caption, const QString& text) override;
    void HelpMissing(const QString& caption, const QString& text) override;
};

} // namespace quillmar
