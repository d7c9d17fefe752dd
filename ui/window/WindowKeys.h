// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's own keys: Esc stops a run, Enter presses the button with the focus or continues a pause.
#pragma once

#include <QObject>

namespace quillmar {

class MainWindow;

// The keys no control of the main window took: Esc stops a run (from the menu bar too, which takes Esc first
// once a menu was opened and closed from the keyboard); Enter presses the button with the focus, as
// everywhere on Windows (one that is not the window's default leaves it to the window), and otherwise
// continues a paused run.
class WindowKeys : public QObject {
    Q_OBJECT
public:
    // Watches `window` and its menu bar.
    explicit WindowKeys(MainWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow* m_window;
};

} // namespace quillmar
