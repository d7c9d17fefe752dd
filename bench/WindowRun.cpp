// SPDX-License-Identifier: GPL-2.0-or-later
// A benchmark of a split run in the real main window, timing the run and the event loop's longest gap.
//
// Runs a split in the real main window, as a user would, with the dialogs answered at once and "allow
// inspection" off, and measures how well the window kept up: a timer asks to tick every 10 ms, and the
// longest gap between two ticks is the longest the event loop was kept from the user. Prints the run's wall
// time in seconds and that gap in milliseconds. The files go beside the master file, as from the window.
//   QT_QPA_PLATFORM=offscreen quillmar-benchwindow MASTER

#include "core/platform/Platform.h"
#include "ui/base/Dialogs.h"
#include "ui/help/HelpSystem.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

class AnsweringDialogs : public quillmar::Dialogs {
public:
    explicit AnsweringDialogs(QString path) : m_path(std::move(path)) {}
    QString OpenFile(QWidget*, const QStringList&, const QString&) override { return m_path; }
    QStringList OpenFiles(QWidget*, const QStringList&, const QString&) override { return {m_path}; }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QString SaveFile(QWidget*, const QString&, const QStringList&, const QString&) override { return {}; }
    bool Confirm(const QString&, const QString&) override { return true; }
    QString AskText(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void Information(const QString&, const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    void Error(const QString&, const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        failed = true;
    }
    void HelpMissing(const QString&, const QString&) override {}
    bool failed = false;

private:
    QString m_path;
};

} // namespace

int main(int argc, char** argv) {
    quillmar::ReturnLargeBlocksToTheSystem(); // as the window's own main does
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MASTER\n", argv[0]);
        return 2;
    }
    AnsweringDialogs dialogs(QString::fromLocal8Bit(argv[1]));
    quillmar::HelpSystem help(dialogs);
    quillmar::MainWindow form(dialogs, help);
    form.show();
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);

    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        longestGap = std::max(longestGap, gap);
        // Where a long gap ended, on standard error: what the window was doing can be told from when.
        if (gap >= 50)
            std::fprintf(stderr, "gap of %lld ms ending at %.3f s\n", static_cast<long long>(gap),
                         static_cast<double>(clock.elapsed()) / 1000.0);
    });
    QObject::connect(&form, &quillmar::MainWindow::RunFinished, [&] {
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        ticks.stop();
        std::printf("%.3f %lld\n", seconds, static_cast<long long>(longestGap));
        QApplication::quit();
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        sinceTick.start();
        ticks.start();
        form.chooseMasterFile();
    });
    QApplication::exec();
    return dialogs.failed ? 1 : 0;
}
