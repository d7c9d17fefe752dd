// SPDX-License-Identifier: GPL-2.0-or-later
// Widening a row of controls placed at fixed positions so that every caption in it shows whole.
#include "ui/base/CaptionFit.h"

#include <QAbstractButton>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace quillmar {

namespace {

// How much wider a control must become for its caption; for a panel, how much wider its children made it.
int Growth(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return std::max(0, button->sizeHint().width() - button->width());
    return control->children().isEmpty() ? 0 : WidenToCaptions(control);
}

} // namespace

int WidenToCaptions(QWidget* row) {
    std::vector<QWidget*> controls;
    const int rowRight = [row] {
        int right = 0;
        for (QObject* child : row->children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && !widget->isWindow())
                right = std::max(right, widget->geometry().right());
        return right;
    }();
    for (QObject* child : row->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Hidden on purpose (a progress bar shown only during a run); children of a window not shown yet count.
        if (widget == nullptr || widget->isWindow() ||
            (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        controls.push_back(widget);
    }
    // From the left, so that a control's growth moves those right of it before they grow in turn.
    std::stable_sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QWidget* control = controls[i];
        const QRect before = control->geometry();
        const int growth = Growth(control);
        if (growth == 0)
            continue;
        control->resize(before.width() + growth, before.height());
        // The controls on the same row to its right move by as much.
        for (std::size_t j = 0; j < controls.size(); ++j) {
            QWidget* other = controls[j];
            const QRect at = other->geometry();
            if (other != control && at.left() > before.right() && at.top() <= before.bottom() &&
                at.bottom() >= before.top())
                other->move(at.x() + growth, at.y());
        }
    }
    int right = 0;
    for (QWidget* control : controls)
        right = std::max(right, control->geometry().right());
    return std::max(0, right - rowRight);
}

} // namespace quillmar
