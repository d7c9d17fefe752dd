// SPDX-License-Identifier: GPL-2.0-or-later
// What the tests of the main window share.
#pragma once

// What the tests of the main window share: a real MainWindow with scripted dialogs and a scratch folder, driven
// as a user drives it (buttons, menu keys, the pause bar), and small helpers to look at what it shows and
// what it wrote.

#include "ScriptedDialogs.h"
#include "ui/help/HelpSystem.h"
#include "ui/lists/LineListModel.h"
#include "ui/lists/ListBox.h"
#include "ui/run/PauseBar.h"
#include "ui/window/MainWindow.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quillmar::test {

inline QStringList Strings(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

// The lines a list view shows.
inline QStringList Shown(const QWidget& form, const char* listName) {
    auto* view = form.findChild<ListBox*>(QLatin1String(listName));
    QStringList rows;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        rows << view->model()->index(r, 0).data().toString();
    return rows;
}

// What LogShown() gives for the line under a run's first, which says the day, the folder, the format and the
// options (tests that look at it read the log as shown).
inline const QString kRunSettings = QStringLiteral("  (day, folder, format and options)");

// The log as the window shows it, the time on each run's first line ("---- cp1.loc, 23:13:07 ----") given as
// "HH:mm:ss" once it is seen to be a time, and the line under it as kRunSettings, so that whole logs compare.
inline QStringList LogShown(const QWidget& form) {
    static const QRegularExpression runStart(QStringLiteral("^(---- .*, )([0-2][0-9]:[0-5][0-9]:[0-5][0-9])( ----)$"));
    static const QRegularExpression settings(QStringLiteral("^  into .*, [0-9]{4}-[0-9]{2}-[0-9]{2}: output format "));
    QStringList rows = Shown(form, "log");
    for (QString& row : rows)
        if (const QRegularExpressionMatch m = runStart.match(row); m.hasMatch())
            row = m.captured(1) + QStringLiteral("HH:mm:ss") + m.captured(3);
        else if (settings.match(row).hasMatch())
            row = kRunSettings;
    return rows;
}

// The lines a run of the master file `name` starts with in LogShown(), as a list to add to others.
inline QStringList RunStart(const QString& name) {
    return {QStringLiteral("---- %1, HH:mm:ss ----").arg(name), kRunSettings};
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "(missing)";
    return f.readAll();
}

inline QByteArray Crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

// The locus lines of a written file.
inline QStringList LociIn(const QString& path) {
    QStringList out;
    for (const QByteArray& line : ReadFile(path).split('\n'))
        if (line.contains('<'))
            out << QString::fromLatin1(line.trimmed());
    return out;
}

// What dragging urls onto a window and letting go did: whether the window took the drag and the drop.
struct DropResult {
    bool enterAccepted;
    bool dropAccepted;
};
inline DropResult DropOn(QWidget* target, const QList<QUrl>& urls, const QString& text = QString()) {
    QMimeData mime;
    if (!urls.isEmpty())
        mime.setUrls(urls);
    if (!text.isEmpty())
        mime.setText(text);
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

// A master file of two populations: "small" (three loci) and "big" (`loci` loci of 300 individuals, about
// 900 bytes each), so that a run of it lasts long enough to be stopped half-way. The genotypes are scrambled,
// so that no two individuals of "big" look alike to the report's checks.
inline QByteArray TwoPopulations(int loci) {
    QByteArray out = "name = pop-small\r\nnind = 2\r\npopt = CP\r\nS1 <abxaa> ab aa\r\nS2 <aaxab> aa ab\r\n"
                     "S3 <abxcd> ac bd\r\nname = pop-big\r\nnind = 300\r\npopt = CP\r\n";
    static const char* const kCodes[] = {"ab", "aa", "ab", "--", "aa", "ab"};
    for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(loci); ++i) {
        out += "B" + QByteArray::number(i) + " <abxaa>";
        for (std::uint32_t g = 0; g < 300; ++g) {
            std::uint32_t h = (i * 2654435761u) ^ (g * 40503u);
            h = (h ^ (h >> 13)) * 1274126177u;
            out += QByteArray(" ") + kCodes[(h >> 16) % 6];
        }
        out += "\r\n";
    }
    return out;
}

// No signals or slots of its own: each test class derived from it is the QObject that Qt Test runs.
class WindowTestBase : public QObject {
protected:
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<HelpSystem> m_help;
    std::unique_ptr<MainWindow> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
    // The messages of the pauses FinishRun() went through.
    QStringList m_pauses;

    // A fresh, shown window; `settings` as MainWindow takes it.
    void MakeWindow(QSettings* settings = nullptr) {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_help = std::make_unique<HelpSystem>(*m_dialogs, QStringList());
        m_form = std::make_unique<MainWindow>(*m_dialogs, *m_help, settings);
        for (LineListModel* model :
             {&m_form->IntegratedModel(), &m_form->FemaleModel(), &m_form->MaleModel(), &m_form->LogModel()})
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::QtTest));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        if (!m_dir)
            m_dir = std::make_unique<QTemporaryDir>();
        m_pauses.clear();
    }

    void DropWindow() {
        m_testers.clear();
        m_form.reset();
        m_help.reset();
        m_dialogs.reset();
    }

    // Every window of a test is gone before the next one starts.
    void CleanUp() {
        DropWindow();
        m_dir.reset();
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.cbegin(), windows.cend(), [](const QWidget* w) { return w->isVisible(); }));
    }

    template <typename T> T* Find(const char* name) const {
        T* w = m_form->findChild<T*>(QLatin1String(name));
        if (w == nullptr)
            qWarning("no %s", name);
        return w;
    }

    // Writes a master file into the scratch folder, or copies one from the test data.
    QString Master(const QString& name, const QByteArray& content) {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    QString Fixture(const char* name) {
        QFile f(QStringLiteral(QUILLMAR_TEST_DATA "/") + QLatin1String(name));
        f.open(QIODevice::ReadOnly);
        return Master(QLatin1String(name), f.readAll());
    }

    // Every file in the scratch folder, hidden ones too (a temporary file left behind would show).
    QStringList Files() const {
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Starts a run of `path` as the user does: Button1, File > Specify file to split from the keyboard, or
    // Ctrl+O. Returns once the confirmation is answered (the run, if any, goes on).
    void StartRun(const QString& via, const QString& path, bool confirm = true) {
        m_dialogs->openAnswers.push_back(path);
        m_dialogs->confirmAnswers.push_back(confirm);
        if (via == QLatin1String("button")) {
            QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
        } else if (via == QLatin1String("ctrl+o")) {
            // A shortcut acts in the active window.
            QApplication::setActiveWindow(m_form.get());
            QTRY_COMPARE(QApplication::activeWindow(), m_form.get());
            QTest::keyClick(m_form.get(), Qt::Key_O, Qt::ControlModifier);
        } else {
            QTest::keyClick(m_form.get(), Qt::Key_F, Qt::AltModifier);
            QMenu* file = Find<QMenu>("File1");
            QTRY_VERIFY(file->isVisible());
            QTest::keyClick(file, Qt::Key_S);
            QTRY_VERIFY(!file->isVisible());
        }
    }

    QString PauseMessage() const { return m_form->findChild<PauseBar*>()->Message(); }

    // Waits until the run has ended, pressing Continue at every pause after `atPause` has looked at it.
    void FinishRun(const std::function<void(const QString& message)>& atPause = {}) {
        // A queue's next file starts a turn of the event loop after the one before it ends: the run is over
        // when nothing runs and nothing waits.
        const auto over = [this] { return !m_form->IsRunning() && !m_form->HasQueuedFiles(); };
        while (!over()) {
            QTRY_VERIFY_WITH_TIMEOUT(over() || m_form->IsPaused(), 30000);
            if (over())
                break;
            const QString message = PauseMessage();
            m_pauses << message;
            if (atPause)
                atPause(message);
            if (QTest::currentTestFailed())
                return;
            if (m_form->IsPaused())
                QTest::mouseClick(m_form->findChild<PauseBar*>()->ContinueButton(), Qt::LeftButton);
        }
    }

    void Run(const QString& via, const QString& path) {
        StartRun(via, path);
        FinishRun();
    }

    // Drops `path` on the window and lets the event loop take one turn, in which a drop asks to confirm.
    DropResult DropFile(const QString& path, bool confirm) {
        m_dialogs->confirmAnswers.push_back(confirm);
        const DropResult result = DropOn(m_form.get(), {QUrl::fromLocalFile(path)});
        QCoreApplication::processEvents();
        return result;
    }
};

} // namespace quillmar::test
