// SPDX-License-Identifier: GPL-2.0-or-later
// The message box of the dialog seam: Qt's, sized so that its text is never cut.
#pragma once

#include <QMessageBox>

class QLabel;

namespace quillmar {

// A QMessageBox whose text is always shown whole, in whatever font the system gives. Qt sizes a box once from
// its text's width, wrapped at a fixed limit, and a box whose label then needs more room (a label given a
// minimum width, a font that changes when the box is shown, as under Windows' scaling) cuts its lines on the
// right. This box checks its size whenever Qt sets it and grows to what its label needs, inside the screen.
// With unbroken lines (confirmations, which name paths and options) it is as wide as its longest line, up to
// kWidestShare of the screen, beyond which its lines wrap.
class MessageBox : public QMessageBox {
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;

    void SetUnbrokenLines(bool unbroken) { m_unbroken = unbroken; }

    // The widest a box grows, as a share of the screen's width.
    static constexpr double kWidestShare = 0.7;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Label() const;
    void FitText();

    bool m_unbroken = false;
    bool m_fitting = false;
};

} // namespace quillmar
