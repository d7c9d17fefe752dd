// SPDX-License-Identifier: GPL-2.0-or-later
// A benchmark of the population report's plot over many loci.
//
// The population report window's plot of many loci: the time of its first paint (which reduces the loci to
// pixel columns), of a repaint, and of a hover, and the bytes the window keeps per locus.
//   QT_QPA_PLATFORM=offscreen quillmar-benchplot [LOCI]

#include "core/report/PopulationReport.h"
#include "ui/report/ReportWindow.h"
#include "ui/report/SeriesPlot.h"

#include <QApplication>
#include <QElapsedTimer>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// `loci` loci of 100 genotypes of type <LMXLL>, their class counts drawn at random around 1:1.
quillmar::PopulationReport ManyLoci(std::size_t loci) {
    quillmar::ReportBuilder builder;
    builder.KeepDetails(true);
    builder.Reset("bench");
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::string line;
    for (std::size_t i = 0; i < loci; ++i) {
        char number[24];
        char* const end = std::to_chars(number, number + sizeof number, i + 1).ptr;
        line.assign(1, 'M');
        line.append(number, end);
        line.append(" <LMXLL>");
        for (int g = 0; g < 100; ++g) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            line += (state % 100) < 2 ? " --" : (state & 1024) != 0 ? " LL" : " LM";
        }
        builder.Locus(line, "<LMXLL>", quillmar::SegType::LMxLL, true, false);
    }
    return builder.Finish();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::size_t loci = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    quillmar::ReportModel model;
    model.Clear(QStringLiteral("bench.loc"));
    model.Append(ManyLoci(loci));
    const quillmar::PopulationDetails& details = *model.Report(0).details;
    quillmar::ReportWindow window(model);
    window.resize(1400, 800);
    window.show();
    quillmar::SeriesPlot* plot = window.DistortionPlot();
    QApplication::processEvents();

    QElapsedTimer clock;
    plot->resize(plot->width() - 1, plot->height()); // a new size: the next paint reduces the loci again
    clock.start();
    plot->repaint();
    const double first = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    constexpr int kRepaints = 20;
    clock.restart();
    for (int i = 0; i < kRepaints; ++i)
        plot->repaint();
    const double repaint = static_cast<double>(clock.nsecsElapsed()) / 1e6 / kRepaints;
    clock.restart();
    const QRect area = plot->PlotArea();
    long long found = 0;
    for (int x = area.left(); x <= area.right(); ++x)
        found += plot->ItemAt(QPoint(x, area.center().y())) >= 0 ? 1 : 0;
    const double hover = static_cast<double>(clock.nsecsElapsed()) / 1e6 / area.width();
    std::size_t names = 0;
    for (std::size_t i = 0; i < details.Loci(); ++i)
        names += details.LocusName(i).size();
    std::printf("%zu loci: first paint %.1f ms, repaint %.2f ms, hover %.3f ms, %.1f bytes per locus besides "
                "its name (%lld columns found)\n",
                loci, first, repaint, hover,
                static_cast<double>(details.MemoryUse() - names) / static_cast<double>(details.Loci()), found);
    return 0;
}
