// SPDX-License-Identifier: GPL-2.0-or-later
// A plot of the report window as a picture to save: its title above the drawing, as PNG or SVG.
#pragma once

#include <QByteArray>
#include <QString>

namespace quillmar {

class SeriesPlot;

// A plot as the report window shows it, with the title it shows above it written into the picture, so that a
// saved figure says what it is: the plot's drawing at its size on screen under a band that holds the title,
// wrapped to the plot's width. PNG, or SVG (the same drawing as text and lines).
class PlotPicture {
public:
    PlotPicture(SeriesPlot& plot, QString title);

    // The height of the title's band, above the drawing.
    int TitleHeight() const { return m_titleHeight; }
    // Empty on failure.
    QByteArray Png() const;
    QByteArray Svg() const;

private:
    SeriesPlot& m_plot;
    QString m_title;
    int m_titleHeight;
};

} // namespace quillmar
