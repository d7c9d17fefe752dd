// SPDX-License-Identifier: GPL-2.0-or-later
// A plot with its title, painted into a PNG image or an SVG drawing.
#include "ui/report/PlotPicture.h"

#include "ui/report/SeriesPlot.h"
#include "ui/report/SvgPaintDevice.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace quillmar {

namespace {

// Measures a wrapped title once, at construction, and uses that height both to size the picture
// and to place the plot in it. Png() and Svg() differ only in the device they paint on:
// PaintWithTitle draws the band and the plot for both, so the two formats stay alike. The plot is
// held by reference and must outlive the PlotPicture.
constexpr int kMargin = 6;

QFont TitleFont(const SeriesPlot& plot) {
    QFont font = plot.font();
    font.setBold(true);
    return font;
}

QRect TitleRect(const SeriesPlot& plot, const QString& title) {
    const QFontMetrics metrics(TitleFont(plot));
    // The height of 10000 only leaves room for wrapping. Font, width and flags must match the
    // drawText call in PaintWithTitle, or the title would not fit its band.
    return metrics.boundingRect(QRect(kMargin, kMargin, plot.width() - 2 * kMargin, 10000),
                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
}

// The title in its band, then the plot under it.
void PaintWithTitle(QPainter& painter, SeriesPlot& plot, const QString& title, int titleHeight) {
    painter.fillRect(QRect(0, 0, plot.width(), titleHeight), Qt::white);
    painter.setFont(TitleFont(plot));
    painter.setPen(Qt::black);
    painter.drawText(QRect(kMargin, kMargin, plot.width() - 2 * kMargin, titleHeight - kMargin),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    painter.translate(0, titleHeight);
    plot.Paint(painter);
}

} // namespace

// The title is measured from m_title, already moved into place, so m_title must stay declared
// before m_titleHeight. A text 16 pixels high spans y 6 to 21, giving a band of 27.
PlotPicture::PlotPicture(SeriesPlot& plot, QString title)
    : m_plot(plot), m_title(std::move(title)), m_titleHeight(TitleRect(plot, m_title).bottom() + kMargin) {}

QByteArray PlotPicture::Png() const {
    QImage image(m_plot.width(), m_plot.height() + m_titleHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        PaintWithTitle(painter, m_plot, m_title, m_titleHeight);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

QByteArray PlotPicture::Svg() const {
    SvgPaintDevice device(QSize(m_plot.width(), m_plot.height() + m_titleHeight), m_plot.logicalDpiY());
    {
        QPainter painter(&device);
        PaintWithTitle(painter, m_plot, m_title, m_titleHeight);
    }
    return device.Svg();
}

} // namespace quillmar
