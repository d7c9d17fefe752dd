// SPDX-License-Identifier: GPL-2.0-or-later
// A bevelled panel as the window design describes one.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

namespace quillmar {

// A panel as the window design describes one: an outer bevel, a border of the panel's colour, an inner
// bevel, an optional centred caption, and children that are either placed at fixed positions or aligned
// to the top, the bottom or the rest of the area inside the bevels and the border.
class BevelPanel : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };
    enum class Align { Top, Bottom, Client };

    explicit BevelPanel(QWidget* parent = nullptr);

    void SetBevels(Bevel outer, Bevel inner, int bevelWidth = 1);
    void SetBorderWidth(int width);
    void SetColor(const QColor& color);
    QColor Color() const;
    void SetCaption(const QString& caption);
    QString Caption() const { return m_caption; }

    // Aligns a child; its height (top, bottom) is kept from its current geometry (aligning it again takes the
    // height it has then).
    void SetAlign(QWidget* child, Align align);
    // The area inside the bevels and the border, where aligned children are laid out.
    QRect AlignRect() const;

signals:
    // After every resize, once the aligned children are in place.
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AlignChildren();
    void DrawBevel(class QPainter& painter, QRect& rect, Bevel bevel) const;

    struct Aligned {
        QWidget* widget;
        Align align;
        int height;
    };
    Bevel m_outer = Bevel::Raised;
    Bevel m_inner = Bevel::None;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    QString m_caption;
    std::vector<Aligned> m_aligned;
};

} // namespace quillmar
