// SPDX-License-Identifier: GPL-2.0-or-later
// The View menu: its choices of how the lists look, each remembered with the window's settings.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace quillmar {

class ListBox;
class WindowSettings;

// The View menu: choices that change the window's look from the one the usage help describes (fixed-pitch
// column lists, lists that scroll together, zoom, the log one line per row and taller), each remembered with
// the other settings. It changes the lists itself; the window lays itself out again when the log grows.
class ViewMenu : public QObject {
    Q_OBJECT
public:
    struct Lists {
        ListBox* female;
        ListBox* integrated;
        ListBox* male;
        ListBox* log;
    };

    // Fills `menu`; its zoom keys belong to `window`, whether or not the menu has been opened.
    ViewMenu(QMenu* menu, QWidget* window, WindowSettings& settings, Lists lists);

    // The menu's items checked as the settings say, which applies them.
    void ApplySettings();

signals:
    // "Taller log" was turned on or off: the log's extra height changes.
    void TallerLogChanged(bool on);

private:
    QAction* AddToggle(const QString& text, const char* name);
    void ApplyListFonts();
    void ScrollListsAlong(ListBox* source, int value);

    QMenu* m_menu;
    WindowSettings& m_settings;
    Lists m_lists;
    QAction* m_fixedPitch = nullptr;
    QAction* m_scrollTogether = nullptr;
    QAction* m_logOneLine = nullptr;
    QAction* m_tallerLog = nullptr;
    bool m_scrolling = false;
};

} // namespace quillmar
