// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "InputBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace quillmar {

namespace {

// Close events are not listed, so a request to close a window still reaches it while input is
// blocked.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

InputBlocker::InputBlocker(QObject* parent) : QObject(parent) {
    // A filter on the application object sees events before their receivers do, whichever window
    // these belong to, so eventFilter has to sort out the modal dialog's own objects itself.
    qApp->installEventFilter(this);
}

InputBlocker::~InputBlocker() {
    // Ends the blocking, so the lifetime of this object is the blocked period.
    qApp->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
    if (!IsUserInput(event->type()))
        return false;
    // With a modal dialog up, input for the dialog, its child widgets and its native window
    // passes; input for other objects falls through to the end and is dropped.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && (widget == modal || modal->isAncestorOf(widget)))
            return false;
        // Input reaches a widget through its window first; the modal dialog's window passes it on.
        if (watched->isWindowType() && static_cast<QObject*>(modal->windowHandle()) == watched)
            return false;
    }
    // Returning true tells Qt the event is handled, which ends its delivery.
    return true;
}

} // namespace quillmar
