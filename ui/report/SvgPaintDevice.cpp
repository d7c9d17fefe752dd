// SPDX-License-Identifier: GPL-2.0-or-later
// The SVG paint device and its paint engine.
#include "ui/report/SvgPaintDevice.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextItem>

namespace quillmar {

namespace {

// Six significant digits with a point as the decimal sign whatever the locale: 12.3456789 becomes
// 12.3457. Very large or small values take an exponent, which SVG also reads as a number.
QByteArray Number(double value) {
    return QByteArray::number(value, 'g', 6);
}

// Text as XML character data: markup characters escaped, characters XML 1.0 cannot hold left out.
QByteArray Escaped(const QString& text) {
    // Collected as UTF-16 and converted once at the end, because the two halves of a surrogate
    // pair are copied in separate rounds and only together make a UTF-8 character. Quotes are
    // escaped as well, since the font family goes through here into a quoted attribute.
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'&')
            out += QStringLiteral("&amp;");
        else if (u == u'<')
            out += QStringLiteral("&lt;");
        else if (u == u'>')
            out += QStringLiteral("&gt;");
        else if (u == u'"')
            out += QStringLiteral("&quot;");
        else if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        else if (u == 0xFFFE || u == 0xFFFF)
            continue;
        else
            out += c;
    }
    return out.toUtf8();
}

// Gives "#rrggbb" without the alpha; Fill() writes that as an attribute of its own.
QByteArray Colour(const QColor& colour) {
    return colour.name(QColor::HexRgb).toLatin1();
}

} // namespace

// Turns the painter's calls into SVG elements. QPainter reports state changes through
// updateState(), which keeps the pen, brush and transform; the draw functions then map their
// coordinates to device pixels and append elements to `body`. Elements stand in painting order, so
// later ones cover earlier ones, as on screen.
class SvgPaintDevice::Engine : public QPaintEngine {
public:
    // Claiming all features leaves transforms to the engine, which is why coordinates are mapped
    // through m_transform here.
    explicit Engine(int dpi) : QPaintEngine(QPaintEngine::AllFeatures), m_dpi(dpi) {}

    // Neither begin() nor end() clears it, so a second painter on the same device adds to what the
    // first drew.
    QByteArray body;

    bool begin(QPaintDevice* /*device*/) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the parts flagged as changed are taken; the others keep their last value, so the
    // members stay current between draws.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyFont)
            m_font = state.font();
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }

    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            const QLineF l = m_transform.map(lines[i]);
            body += "<line x1=\"" + Number(l.x1()) + "\" y1=\"" + Number(l.y1()) + "\" x2=\"" + Number(l.x2()) +
                    "\" y2=\"" + Number(l.y2()) + "\"" + Stroke() + "/>\n";
        }
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }

    void drawRects(const QRectF* rects, int count) override {
        // Written as a polygon because a rotated or sheared rectangle is no longer one that SVG's
        // rect element could hold.
        for (int i = 0; i < count; ++i)
            AddPolygon(m_transform.map(QPolygonF(rects[i])), true);
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }

    void drawEllipse(const QRectF& r) override {
        // The centre and radii come from the mapped bounding box: a box of 7 by 7 at (96.5, 46.5)
        // gives the centre (100, 50) and radii of 3.5.
        const QRectF e = m_transform.mapRect(r);
        body += "<ellipse cx=\"" + Number(e.center().x()) + "\" cy=\"" + Number(e.center().y()) + "\" rx=\"" +
                Number(e.width() / 2) + "\" ry=\"" + Number(e.height() / 2) + "\"" + Fill() + Stroke() + "/>\n";
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << m_transform.map(points[i]);
        // Only a polyline stays open and unfilled; the other modes are closed and take the brush.
        AddPolygon(polygon, mode != PolylineMode);
    }

    void drawPath(const QPainterPath& path) override {
        // toSubpathPolygons() flattens curves and applies the transform itself, so these points
        // must not be mapped again.
        for (const QPolygonF& polygon : path.toSubpathPolygons(m_transform))
            AddPolygon(polygon, true);
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QPointF at = m_transform.map(p);
        const QFont& font = item.font();
        // A font sized in points reports a pixel size of -1 and is converted with the device's
        // resolution: 9 points at 96 dpi are 12 pixels.
        const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_dpi / 72.0;
        // The position is the text's baseline in Qt and in SVG alike, so it needs no shift. Text
        // takes the pen's colour, not the brush's, and xml:space keeps runs of spaces from
        // collapsing.
        body += "<text x=\"" + Number(at.x()) + "\" y=\"" + Number(at.y()) + "\" font-family=\"" +
                Escaped(font.family()) + "\" font-size=\"" + Number(size) + "\"" +
                (font.bold() ? QByteArray(" font-weight=\"bold\"") : QByteArray()) + " fill=\"" +
                Colour(m_pen.color()) + "\" xml:space=\"preserve\">" + Escaped(item.text()) + "</text>\n";
    }

    // Pure virtual in QPaintEngine, so it needs a body; pixmaps add nothing to the output.
    void drawPixmap(const QRectF& /*r*/, const QPixmap& /*pixmap*/, const QRectF& /*source*/) override {}

private:
    // Expects points already in device pixels. They are written as "0,0 4,0 4,3", with the space
    // after the last one trimmed.
    void AddPolygon(const QPolygonF& polygon, bool closed) {
        QByteArray points;
        for (const QPointF& point : polygon)
            points += Number(point.x()) + ',' + Number(point.y()) + ' ';
        body += (closed ? "<polygon points=\"" : "<polyline points=\"") + points.trimmed() + "\"" +
                (closed ? Fill() : QByteArray(" fill=\"none\"")) + Stroke() + "/>\n";
    }

    QByteArray Fill() const {
        if (m_brush.style() == Qt::NoBrush)
            return " fill=\"none\"";
        // Any brush style but NoBrush becomes a solid fill in the brush's colour.
        QByteArray fill = " fill=\"" + Colour(m_brush.color()) + "\"";
        if (m_brush.color().alphaF() < 1)
            fill += " fill-opacity=\"" + Number(m_brush.color().alphaF()) + "\"";
        return fill;
    }

    QByteArray Stroke() const {
        if (m_pen.style() == Qt::NoPen)
            return " stroke=\"none\"";
        // Qt draws a pen of width 0 one pixel wide, while SVG would not draw a stroke of width 0
        // at all.
        const double width = m_pen.widthF() > 0 ? m_pen.widthF() : 1;
        QByteArray stroke = " stroke=\"" + Colour(m_pen.color()) + "\" stroke-width=\"" + Number(width) + "\"";
        // Dash lengths grow with the pen, as in Qt: a dashed pen of width 1 gives "4,2", one of
        // width 2 gives "8,4". Styles other than dash and dot come out solid.
        if (m_pen.style() == Qt::DashLine)
            stroke += " stroke-dasharray=\"" + Number(4 * width) + "," + Number(2 * width) + "\"";
        else if (m_pen.style() == Qt::DotLine)
            stroke += " stroke-dasharray=\"" + Number(width) + "," + Number(2 * width) + "\"";
        return stroke;
    }

    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
    int m_dpi;
};

// The engine gets m_dpi, not `dpi`, so that the fallback for zero or negative values reaches it
// too. This relies on m_dpi being declared before m_engine.
SvgPaintDevice::SvgPaintDevice(QSize size, int dpi)
    : m_size(size), m_dpi(dpi > 0 ? dpi : 96), m_engine(std::make_unique<Engine>(m_dpi)) {}

// Defined here because the unique_ptr can only delete Engine where the class is complete; the
// header merely declares it.
SvgPaintDevice::~SvgPaintDevice() = default;

// The device keeps ownership and hands out the same engine each time, so it must outlive any
// painter on it.
QPaintEngine* SvgPaintDevice::paintEngine() const {
    return m_engine.get();
}

int SvgPaintDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // 25.4 mm to the inch: 600 pixels at 96 dpi are 158.75 mm, rounded to 159.
        return qRound(m_size.width() * 25.4 / m_dpi);
    case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / m_dpi);
    case PdmNumColors:
        return 0xffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt reads this metric as the ratio times this scale, so the bare scale means a ratio of
        // 1.
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}

QByteArray SvgPaintDevice::Svg() const {
    const QByteArray w = QByteArray::number(m_size.width());
    const QByteArray h = QByteArray::number(m_size.height());
    // The viewBox equals the size in pixels, so one SVG unit is one device pixel and the body's
    // coordinates fit unchanged.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
           "width=\"" +
           w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n" + m_engine->body + "</svg>\n";
}

} // namespace quillmar
