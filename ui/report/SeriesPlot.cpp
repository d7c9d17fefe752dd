// SPDX-License-Identifier: GPL-2.0-or-later
// The series plot; many items are drawn as one range of items per pixel column.
#include "ui/report/SeriesPlot.h"

#include "ui/report/SvgPaintDevice.h"

#include <QBuffer>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quillmar {

namespace {

constexpr int kLeft = 44, kRight = 64, kTop = 8, kBottom = 30;
// Items with at least this many pixel columns each (three for every two items) are drawn as points of their own.
constexpr std::size_t kPixelsPerTwoPoints = 3;

const QColor kPlain(40, 70, 140);
const QColor kMarked(210, 20, 20);

// A tick step of 1, 2 or 5 times a power of ten that gives about four ticks up to `top`.
double TickStep(double top) {
    const double raw = top / 4;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

QString TickText(double value, double step) {
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
    return QString::number(value, 'f', decimals);
}

} // namespace

SeriesPlot::SeriesPlot(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void SeriesPlot::SetAxes(const QString& xTitle, const QString& yTitle, std::vector<Reference> references, double minTop,
                         double maxTop) {
    m_xTitle = xTitle;
    m_yTitle = yTitle;
    m_references = std::move(references);
    m_minTop = minTop;
    m_maxTop = maxTop;
    m_reduced = false;
    update();
}

void SeriesPlot::SetSeries(Series series) {
    m_series = std::move(series);
    if (m_series.values == nullptr)
        m_series.count = 0;
    m_reduced = false;
    update();
}

void SeriesPlot::Clear() {
    SetSeries({});
}

// Wide enough for the widest reference label in the widget's font, which grows on a scaled screen.
int SeriesPlot::RightMargin() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const Reference& r : m_references)
        widest = std::max(widest, metrics.horizontalAdvance(r.label));
    return std::max(kRight, widest + 8);
}

QRect SeriesPlot::PlotArea() const {
    return rect().adjusted(kLeft, kTop, -RightMargin(), -kBottom);
}

std::vector<SeriesPlot::PlacedLabel> SeriesPlot::LabelPlaces() const {
    Reduced();
    const QFontMetrics metrics(font());
    const int height = metrics.height();
    const QRect area = PlotArea();
    std::vector<PlacedLabel> labels;
    for (const Reference& r : m_references)
        if (r.value <= m_top)
            labels.push_back({r.label, YOf(r.value), {}});
    std::stable_sort(labels.begin(), labels.end(),
                     [](const PlacedLabel& a, const PlacedLabel& b) { return a.lineY < b.lineY; });
    // Downwards, each label centred on its line or just below the one above; then upwards from the widget's
    // bottom, so that none leaves the widget. Lines closer than a label's height get labels side by side in
    // height, each as near its line as the others let it be.
    // Labels stand a few pixels apart, so that two of them never read as one line of text.
    std::vector<int> tops(labels.size());
    int below = std::numeric_limits<int>::min() / 2;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        tops[i] = std::max(labels[i].lineY - height / 2, below);
        below = tops[i] + height + kLabelGap;
    }
    int limit = this->height() - height;
    for (std::size_t i = labels.size(); i-- > 0;) {
        tops[i] = std::max(0, std::min(tops[i], limit));
        limit = tops[i] - height - kLabelGap;
    }
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i].rect = QRect(area.right() + 4, tops[i], RightMargin() - 4, height);
    return labels;
}

bool SeriesPlot::AsPoints() const {
    return m_series.count * kPixelsPerTwoPoints <= 2 * static_cast<std::size_t>(std::max(PlotArea().width(), 1));
}

double SeriesPlot::Shown(float value) const {
    return std::isinf(value) ? m_top : std::min<double>(value, m_top);
}

int SeriesPlot::YOf(double value) const {
    const QRect area = PlotArea();
    const double share = std::clamp(value / m_top, 0.0, 1.0);
    return area.bottom() - static_cast<int>(std::lround(share * (area.height() - 1)));
}

void SeriesPlot::Reduce() const {
    m_reduced = true;
    const float* v = m_series.values;
    const std::size_t n = m_series.count;
    // Infinite values are drawn at the top, wherever the finite ones put it.
    double largest = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isinf(v[i]) && v[i] > largest) // false for NaN
            largest = v[i];
    m_top = std::clamp(largest * 1.08, m_minTop, m_maxTop);

    m_columns.clear();
    m_markedDots.clear();
    if (m_series.marked) {
        for (std::size_t i = 0; i < n && m_markedDots.size() <= kMostMarkedDots; ++i)
            if (!std::isnan(v[i]) && m_series.marked(i))
                m_markedDots.push_back(i);
        if (m_markedDots.size() > kMostMarkedDots)
            m_markedDots.clear(); // so many that their red strokes show them
    }
    const auto width = static_cast<std::size_t>(std::max(PlotArea().width(), 1));
    if (n == 0 || AsPoints())
        return;
    m_columns.resize(width);
    for (std::size_t c = 0; c < width; ++c) {
        // Items i with i * width / n == c.
        m_columns[c].first = (c * n + width - 1) / width;
        m_columns[c].end = ((c + 1) * n + width - 1) / width;
    }
    for (Column& col : m_columns) {
        for (std::size_t i = col.first; i < col.end; ++i) {
            if (std::isnan(v[i]))
                continue;
            const auto shown = static_cast<float>(Shown(v[i]));
            const bool marked = m_series.marked && m_series.marked(i);
            float& low = marked ? col.markedLow : col.low;
            float& high = marked ? col.markedHigh : col.high;
            if (high < low) {
                low = high = shown;
            } else {
                low = std::min(low, shown);
                high = std::max(high, shown);
            }
        }
    }
}

QPoint SeriesPlot::PointOf(std::size_t item) const {
    Reduced();
    const QRect area = PlotArea();
    const float value = item < m_series.count ? m_series.values[item] : 0.0f;
    const double y = std::isnan(value) ? 0 : Shown(value);
    if (m_series.count == 0)
        return area.bottomLeft();
    const double x =
        area.left() + (static_cast<double>(item) + 0.5) * area.width() / static_cast<double>(m_series.count);
    return {static_cast<int>(std::floor(x)), YOf(y)};
}

long long SeriesPlot::ItemAt(const QPoint& point) const {
    Reduced();
    const QRect area = PlotArea();
    const std::size_t n = m_series.count;
    if (n == 0 || point.x() < area.left() || point.x() > area.right())
        return -1;
    // A marked dot under the pointer, or just beside it, is the item meant.
    const int reach = static_cast<int>(std::ceil(kMarkedRadius)) + 2;
    long long nearestMarked = -1;
    int markedDistance = reach * reach + 1;
    for (const std::size_t i : m_markedDots) {
        const QPoint p = PointOf(i);
        const int dx = p.x() - point.x(), dy = p.y() - point.y();
        if (dx * dx + dy * dy < markedDistance) {
            nearestMarked = static_cast<long long>(i);
            markedDistance = dx * dx + dy * dy;
        }
    }
    if (nearestMarked >= 0)
        return nearestMarked;
    const auto column = static_cast<std::size_t>(point.x() - area.left());
    const auto width = static_cast<std::size_t>(area.width());
    // Items drawn in this column, and for points the neighbouring ones.
    std::size_t first = (column * n + width - 1) / width;
    std::size_t end = std::min(n, ((column + 1) * n + width - 1) / width);
    if (first > 0)
        --first;
    end = std::min(n, end + 1);
    long long best = -1;
    int bestDistance = 8 * 8 * 2 + 1;
    const bool points = AsPoints();
    for (std::size_t i = first; i < end; ++i) {
        if (std::isnan(m_series.values[i]))
            continue;
        const QPoint p = PointOf(i);
        const int dx = points ? p.x() - point.x() : 0;
        const int dy = p.y() - point.y();
        const int distance = dx * dx + dy * dy;
        if (distance < bestDistance || (!points && best < 0)) {
            best = static_cast<long long>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void SeriesPlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (const long long item = ItemAt(event->position().toPoint()); item >= 0) {
            emit ItemClicked(static_cast<std::size_t>(item));
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void SeriesPlot::resizeEvent(QResizeEvent* event) {
    m_reduced = false;
    QWidget::resizeEvent(event);
}

bool SeriesPlot::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const long long item = ItemAt(help->pos());
        if (item >= 0 && m_series.describe) {
            QToolTip::showText(help->globalPos(), m_series.describe(static_cast<std::size_t>(item)), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void SeriesPlot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    Paint(painter);
}

void SeriesPlot::Paint(QPainter& painter) {
    Reduced();
    painter.setFont(font());
    painter.fillRect(rect(), Qt::white);
    const QRect area = PlotArea();
    const QFontMetrics metrics(font());

    // Axes, ticks and titles.
    painter.setPen(QColor(90, 90, 90));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());
    const double step = TickStep(m_top);
    for (double t = 0; t <= m_top + step * 1e-9; t += step) {
        const int y = YOf(t);
        painter.drawLine(area.left() - 4, y, area.left(), y);
        const QString text = TickText(t, step);
        painter.drawText(QRect(0, y - metrics.height() / 2, area.left() - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, text);
    }
    painter.drawText(QRect(area.left(), area.bottom() + 4, area.width(), kBottom - 4), Qt::AlignHCenter | Qt::AlignTop,
                     m_xTitle);
    painter.drawText(QRect(area.left() + 6, area.top(), area.width() - 12, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, m_yTitle);

    // Reference lines, their labels where LabelPlaces() puts them, with a short stroke to the line when a label
    // had to move off it.
    QPen dashed(QColor(120, 120, 120), 1, Qt::DashLine);
    for (const Reference& r : m_references) {
        if (r.value > m_top)
            continue;
        const int y = YOf(r.value);
        painter.setPen(dashed);
        painter.drawLine(area.left(), y, area.right(), y);
    }
    painter.setPen(QColor(90, 90, 90));
    for (const PlacedLabel& label : LabelPlaces()) {
        if (!label.rect.contains(label.rect.left(), label.lineY))
            painter.drawLine(area.right(), label.lineY, label.rect.left() - 1, label.rect.center().y());
        painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }

    if (m_series.count == 0)
        return;
    // Room for a marked dot at the plot's edges.
    const int dot = static_cast<int>(std::ceil(kMarkedRadius)) + 1;
    painter.setClipRect(area.adjusted(-dot, -dot, dot, dot));
    if (AsPoints()) {
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = std::clamp(area.width() / (3.0 * static_cast<double>(m_series.count)), 1.5, 3.0);
        for (const bool marked : {false, true}) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(marked ? kMarked : kPlain);
            // Marked points larger, so that a few stand out among many.
            const double r = marked ? std::max(radius + 1, kMarkedRadius) : radius;
            for (std::size_t i = 0; i < m_series.count; ++i) {
                if (std::isnan(m_series.values[i]) || (m_series.marked && m_series.marked(i)) != marked)
                    continue;
                painter.drawEllipse(QPointF(PointOf(i)), r, r);
            }
        }
        return;
    }
    // One stroke per column: the plain values, then the marked ones over them.
    for (const bool marked : {false, true}) {
        painter.setPen(QPen(marked ? kMarked : kPlain, 1));
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            const Column& col = m_columns[c];
            const float low = marked ? col.markedLow : col.low;
            const float high = marked ? col.markedHigh : col.high;
            if (high < low)
                continue;
            const int x = area.left() + static_cast<int>(c);
            const int top = YOf(high), bottom = YOf(low);
            // A single value still gets a visible dot: two pixels high.
            painter.drawLine(x, top - (top == bottom ? 1 : 0), x, bottom);
        }
    }
    // Each marked item a dot of its own over the strokes, ringed in white so that it stands out from them.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(kMarked);
    for (const std::size_t i : m_markedDots)
        painter.drawEllipse(QPointF(PointOf(i)), kMarkedRadius, kMarkedRadius);
}

QByteArray SeriesPlot::Png() {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Paint(painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

QByteArray SeriesPlot::Svg() {
    SvgPaintDevice device(size(), logicalDpiY());
    {
        QPainter painter(&device);
        Paint(painter);
    }
    return device.Svg();
}

} // namespace quillmar
