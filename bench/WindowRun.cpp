// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Runs a split in the real main window, as a user would, with the dialogs answered at once and "allow
// inspection" off; prints the run's wall time. The files go beside the master file, as from the window.
//   QT_QPA_PLATFORM=offscreen quillmar-benchwindow MASTER

#include "Dialogs.h"
#include "HelpSystem.h"
#include "Split1.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>

#include <cstdio>

namespace {

class AnsweringDialogs : public quillmar::Dialogs {
public:
    explicit AnsweringDialogs(QString path) : m_path(std::move(path)) {}
    QString OpenFile(QWidget*, const QStringList&, const QString&) override { return m_path; }
    bool Confirm(const QString&, const QString&) override { return true; }
    void Information(const QString&, const QString&) override {}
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
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MASTER\n", argv[0]);
        return 2;
    }
    AnsweringDialogs dialogs(QString::fromLocal8Bit(argv[1]));
    quillmar::HelpSystem help(dialogs);
    quillmar::TForm1 form(dialogs, help);
    form.show();
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
    QElapsedTimer clock;
    clock.start();
    form.Button1Click();
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    std::printf("%.3f\n", seconds);
    return dialogs.failed ? 1 : 0;
}
