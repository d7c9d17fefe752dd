// SPDX-License-Identifier: GPL-2.0-or-later
// A hyperlink label that opens its address when clicked.
#pragma once

#include <QLabel>
#include <QUrl>

namespace quillmar {

class UrlOpener;

// A hyperlink label: its caption is drawn blue and underlined. Pressing any mouse button on it turns the
// text red; moving off the label with the button held turns it blue, and back on turns it red again.
// Releasing the button over the label (both edges included) opens the address with the system's URL
// handler; every release turns the text blue.
class UrlLabel : public QLabel {
    Q_OBJECT
public:
    explicit UrlLabel(QWidget* parent = nullptr);

    void SetUrl(const QUrl& url) { m_url = url; }
    QUrl Url() const { return m_url; }
    void SetOpener(UrlOpener& opener) { m_opener = &opener; }
    QColor TextColor() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool IsOver(const QPointF& position) const;
    void SetTextColor(const QColor& color);

    QUrl m_url;
    UrlOpener* m_opener;
    bool m_pressed = false;
};

} // namespace quillmar
