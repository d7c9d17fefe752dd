// SPDX-License-Identifier: GPL-2.0-or-later
// The program that takes the population report window's picture for the README.
//
// Checks the master file given as the first argument (nothing is written), shows the population report window
// with the plots of its first population, hovers over its most distorted locus, and saves what the screen
// shows of the window to the PNG file given second (scripts/report-screenshot). With "distorted-only" third,
// the table of loci lists the distorted loci alone.
#include "MemoryHost.h"
#include "ScriptedDialogs.h"
#include "core/run/SplitRun.h"
#include "ui/base/Application.h"
#include "ui/report/ReportWindow.h"
#include "ui/report/SeriesPlot.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <string_view>

namespace {

class CheckHost : public quillmar::test::MemoryHost {
public:
    explicit CheckHost(quillmar::ReportModel& model) : m_model(model) {
        report = true;
        checkOnly = true;
        allowInspection = false;
        // As the window's runs: the individuals and the identical loci checked too.
        screening.enabled = true;
    }
    void PopulationReported(const quillmar::PopulationReport& report) override { m_model.Append(report); }

private:
    quillmar::ReportModel& m_model;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool distortedOnly = argc == 4 && std::string_view(argv[3]) == "distorted-only";
    if (argc != 3 && !distortedOnly) {
        std::fprintf(stderr, "usage: %s MASTERFILE SHOT.png [distorted-only]\n", argv[0]);
        return 2;
    }
    quillmar::SetApplicationTitle(QStringLiteral("Quillmar"));
    quillmar::ReportModel model;
    const QString master = QString::fromLocal8Bit(argv[1]);
    model.Clear(QFileInfo(master).fileName());
    CheckHost host(model);
    try {
        quillmar::RunSplit(std::filesystem::path(argv[1]), host);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    quillmar::test::ScriptedDialogs dialogs;
    quillmar::ReportWindow window(model, nullptr, &dialogs);
    window.ShowReport();
    window.move(0, 0);
    if (distortedOnly)
        window.findChild<QCheckBox*>(QStringLiteral("DistortedOnly"))->setChecked(true);

    QTimer::singleShot(500, &window, [&] {
        // The tool tip of the most distorted locus, as the pointer over it would show it.
        quillmar::SeriesPlot* plot = window.DistortionPlot();
        const quillmar::PopulationReport& report = model.Report(0);
        std::size_t most = 0;
        for (std::size_t i = 0; i < report.details->Loci(); ++i)
            if (report.details->LocusName(i) == report.mostDistorted)
                most = i;
        const QPoint at = plot->PointOf(most);
        // Clicked, so that the table of loci shows it chosen.
        QMouseEvent press(QEvent::MouseButtonPress, at, plot->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(plot, &press);
        QHelpEvent help(QEvent::ToolTip, at, plot->mapToGlobal(at));
        QApplication::sendEvent(plot, &help);
        QTimer::singleShot(700, &window, [&] {
            const QRect frame = window.frameGeometry();
            const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
            const bool saved = shot.save(QString::fromLocal8Bit(argv[2]));
            std::printf("%s\n", saved ? "saved" : "not saved");
            QApplication::exit(saved ? 0 : 1);
        });
    });
    return QApplication::exec();
}
