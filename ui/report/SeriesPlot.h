// SPDX-License-Identifier: GPL-2.0-or-later
// A plot of one value per item in their order, as the report window draws distortion and missing data.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace quillmar {

// A plot of one value per item (loci, individuals) in their order, as points or, when there are more items
// than pixel columns, as one vertical stroke per column from its smallest to its largest value. Marked items
// are drawn red, over the others, each as a larger dot ringed in white, so that a few among many thousands
// are seen (unless there are so many that their strokes show them); horizontal reference lines are dashed and
// labelled. Hovering shows the nearest item's description as a tool tip, a marked dot's first; clicking it
// reports it (ItemClicked).
//
// The values are read in place (their owner is kept alive with them) and reduced to the pixel columns once
// per size or data change, so that painting costs the same for ten items or ten million.
class SeriesPlot : public QWidget {
    Q_OBJECT
public:
    struct Reference {
        double value;
        QString label;
    };
    struct Series {
        std::shared_ptr<const void> owner; // keeps `values` alive
        const float* values = nullptr;     // NaN: no value (not drawn); +infinity: drawn at the top
        std::size_t count = 0;
        std::function<bool(std::size_t)> marked;      // drawn red
        std::function<QString(std::size_t)> describe; // the tool tip of an item
    };

    explicit SeriesPlot(QWidget* parent = nullptr);

    // The axis texts, the reference lines, and the value range: the top is at least `minTop`, else the largest
    // value with some room above it, but never more than `maxTop`.
    void SetAxes(const QString& xTitle, const QString& yTitle, std::vector<Reference> references, double minTop,
                 double maxTop);
    void SetSeries(Series series);
    void Clear();

    std::size_t Count() const { return m_series.count; }
    double Top() const {
        Reduced();
        return m_top;
    }
    // The item drawn nearest to a point of the widget: a marked dot under it, else the nearest item of its
    // column; -1 when none.
    long long ItemAt(const QPoint& point) const;
    // The radius of a marked item's dot, and the most marked items drawn as dots of their own.
    static constexpr double kMarkedRadius = 3.5;
    static constexpr std::size_t kMostMarkedDots = 5000;
    // Where an item is drawn, for tests.
    QPoint PointOf(std::size_t item) const;
    // The rectangle values are drawn in.
    QRect PlotArea() const;
    // Where each reference line's label is drawn, top to bottom: right of the plot, as near its line as it can
    // be with a gap of kLabelGap pixels to the next label, inside the widget.
    static constexpr int kLabelGap = 3;
    struct PlacedLabel {
        QString text;
        int lineY; // the line it belongs to
        QRect rect;
    };
    std::vector<PlacedLabel> LabelPlaces() const;

    // Draws the plot on `painter`, as on screen, at the widget's size.
    void Paint(QPainter& painter);
    // The plot as a PNG image, and as SVG (the same drawing); empty on failure.
    QByteArray Png();
    QByteArray Svg();

    QSize sizeHint() const override { return {600, 180}; }
    QSize minimumSizeHint() const override { return {200, 90}; }

signals:
    // The user clicked the item drawn at the pointer (the nearest, as ItemAt finds it).
    void ItemClicked(std::size_t item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The items of each pixel column: their range and the extent of their plain and marked values.
    struct Column {
        std::size_t first = 0, end = 0;
        float low = 0, high = -1; // plain values (none when high < low)
        float markedLow = 0, markedHigh = -1;
    };
    // Works out the top and the pixel columns once per size or data change (from any of the const calls).
    void Reduce() const;
    void Reduced() const {
        if (!m_reduced)
            Reduce();
    }
    int RightMargin() const;
    int YOf(double value) const;
    double Shown(float value) const;
    bool AsPoints() const;

    Series m_series;
    QString m_xTitle, m_yTitle;
    std::vector<Reference> m_references;
    double m_minTop = 1, m_maxTop = 1;
    mutable double m_top = 1;
    mutable std::vector<Column> m_columns;
    mutable std::vector<std::size_t> m_markedDots; // marked items drawn as dots, in item order
    mutable bool m_reduced = false;
};

} // namespace quillmar
