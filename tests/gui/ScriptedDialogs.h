// SPDX-License-Identifier: GPL-2.0-or-later
// A scripted stand-in for the dialog seam, for the window's tests.
#pragma once

#include "ui/base/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace quillmar::test {

// A scripted stand-in for the dialog seam: each call takes the next scripted answer and is recorded.
class ScriptedDialogs : public Dialogs {
public:
    struct Call {
        QString kind; // "open", "save", "folder", "confirm", "text", "information", "error", "help"
        QString caption;
        QString text;
        QStringList filters; // a question's third button, for "confirm"
        QString startPath;
    };

    std::deque<QString> openAnswers;   // an empty string cancels the dialog; several files: one a line
    std::deque<QString> folderAnswers; // an empty string cancels the dialog
    std::deque<QString> saveAnswers;   // an empty string cancels the dialog
    std::deque<bool> confirmAnswers;   // false is "Cancel"
    // Questions with a third button take these first, then confirmAnswers.
    std::deque<Answer> confirmOrAnswers;
    std::deque<QString> textAnswers; // an empty string cancels the dialog
    std::vector<Call> calls;
    // Runs inside an information message (to look at the window while it is up).
    std::function<void(const QString& text)> onInformation;

    QString OpenFile(QWidget* /*parent*/, const QStringList& filters, const QString& startPath) override {
        calls.push_back({QStringLiteral("open"), {}, {}, filters, startPath});
        return Take(openAnswers, QString());
    }
    QStringList OpenFiles(QWidget* /*parent*/, const QStringList& filters, const QString& startPath) override {
        calls.push_back({QStringLiteral("open"), {}, {}, filters, startPath});
        return Take(openAnswers, QString()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString ChooseFolder(QWidget* /*parent*/, const QString& caption, const QString& startFolder) override {
        calls.push_back({QStringLiteral("folder"), caption, {}, {}, startFolder});
        return Take(folderAnswers, QString());
    }
    QString SaveFile(QWidget* /*parent*/, const QString& caption, const QStringList& filters,
                     const QString& startPath) override {
        calls.push_back({QStringLiteral("save"), caption, {}, filters, startPath});
        return Take(saveAnswers, QString());
    }
    bool Confirm(const QString& caption, const QString& text) override {
        calls.push_back({QStringLiteral("confirm"), caption, text, {}, {}});
        return Take(confirmAnswers, false);
    }
    Answer ConfirmOr(const QString& caption, const QString& text, const QString& other) override {
        calls.push_back({QStringLiteral("confirm"), caption, text, {other}, {}});
        if (!confirmOrAnswers.empty())
            return Take(confirmOrAnswers, Answer::Cancel);
        return Take(confirmAnswers, false) ? Answer::Ok : Answer::Cancel;
    }
    QString AskText(QWidget* /*parent*/, const QString& caption, const QString& text, const QString& initial) override {
        calls.push_back({QStringLiteral("text"), caption, text, {}, initial});
        return Take(textAnswers, QString());
    }
    void Information(const QString& caption, const QString& text) override {
        calls.push_back({QStringLiteral("information"), caption, text, {}, {}});
        if (onInformation)
            onInformation(text);
    }
    void Error(const QString& caption, const QString& text) override {
        calls.push_back({QStringLiteral("error"), caption, text, {}, {}});
    }
    void HelpMissing(const QString& caption, const QString& text) override {
        calls.push_back({QStringLiteral("help"), caption, text, {}, {}});
    }

    std::vector<Call> CallsOf(const QString& kind) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }
    QStringList Texts(const QString& kind) const {
        QStringList out;
        for (const Call& c : CallsOf(kind))
            out << c.text;
        return out;
    }

private:
    template <typename T> static T Take(std::deque<T>& answers, T fallback) {
        if (answers.empty())
            return fallback;
        T value = answers.front();
        answers.pop_front();
        return value;
    }
};

} // namespace quillmar::test
