// SPDX-License-Identifier: GPL-2.0-or-later
// A paint device that writes what a QPainter draws on it as an SVG picture.
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>

#include <memory>

namespace quillmar {

// A paint device that writes what a QPainter draws on it as SVG: lines, rectangles, ellipses, polygons and
// text, in the pen's and brush's colours, dashed where the pen is. Enough for the report's plots, with no Qt
// module beyond the widgets: images and gradients are not drawn. Paint on it, end the painter, then take Svg().
class SvgPaintDevice : public QPaintDevice {
public:
    // `size` in pixels; `dpi` the resolution text is laid out at (the screen's, for a picture of a widget).
    explicit SvgPaintDevice(QSize size, int dpi = 96);
    ~SvgPaintDevice() override;
    SvgPaintDevice(const SvgPaintDevice&) = delete;
    SvgPaintDevice& operator=(const SvgPaintDevice&) = delete;

    // The whole document, XML declaration to closing tag.
    QByteArray Svg() const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    int m_dpi;
    std::unique_ptr<Engine> m_engine;
};

} // namespace quillmar
