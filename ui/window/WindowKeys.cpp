// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's own keys, taken by a filter on the window and its menu bar.
#include "ui/window/WindowKeys.h"

#include "ui/window/MainWindow.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>

namespace quillmar {

WindowKeys::WindowKeys(MainWindow* window) : QObject(window), m_window(window) {
    window->menuBar()->installEventFilter(this);
    window->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The menu bar still takes its Esc.
    if (watched == m_window->menuBar()) {
        if (m_window->IsRunning() && key == Qt::Key_Escape)
            m_window->stopRun();
        return false;
    }
    if (watched != m_window)
        return false;
    if (m_window->IsRunning() && key == Qt::Key_Escape) {
        m_window->stopRun();
        event->accept();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(m_window->focusWidget());
            button != nullptr && button->isEnabled()) {
            event->accept();
            button->click();
            return true;
        }
        if (m_window->IsPaused()) {
            m_window->continueRun();
            event->accept();
            return true;
        }
    }
    return false;
}

} // namespace quillmar
