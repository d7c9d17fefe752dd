// SPDX-License-Identifier: GPL-2.0-or-later
// The View menu's items and what each does to the lists.
#include "ui/window/ViewMenu.h"

#include "ui/base/Fonts.h"
#include "ui/lists/ListBox.h"
#include "ui/window/WindowSettings.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace quillmar {

namespace {

// Limits for the zoom steps, in pixels added to the lists' 9 pixel font: stepping stays between 6
// and 24 pixels.
constexpr int kMinZoom = -3;
constexpr int kMaxZoom = 15;

} // namespace

ViewMenu::ViewMenu(QMenu* menu, QWidget* window, WindowSettings& settings, Lists lists)
    : QObject(window), m_menu(menu), m_settings(settings), m_lists(lists) {
    m_menu->setObjectName(QStringLiteral("View1"));
    m_fixedPitch = AddToggle(QStringLiteral("&Fixed-pitch lists"), "Fixedpitchlists1");
    // The setting is stored before the fonts are applied, because ApplyListFonts reads the choice
    // from the settings and not from the action.
    connect(m_fixedPitch, &QAction::toggled, this, [this](bool on) {
        m_settings.SetFixedPitchLists(on);
        ApplyListFonts();
    });
    m_scrollTogether = AddToggle(QStringLiteral("&Scroll lists together"), "Scrollliststogether1");
    connect(m_scrollTogether, &QAction::toggled, this, [this](bool on) { m_settings.SetScrollListsTogether(on); });
    m_menu->addSeparator();
    const struct {
        const char* text;
        const char* name;
        QKeySequence key;
        int step;
    } zooms[] = {{"Zoom &in", "Zoomin1", QKeySequence::ZoomIn, 1},
                 {"Zoom &out", "Zoomout1", QKeySequence::ZoomOut, -1},
                 {"&Normal size", "Normalsize1", QKeySequence(Qt::CTRL | Qt::Key_0), 0}};
    for (const auto& zoom : zooms) {
        QAction* item = m_menu->addAction(QLatin1String(zoom.text));
        item->setObjectName(QLatin1String(zoom.name));
        item->setShortcut(zoom.key);
        window->addAction(item);
        // Copied so that the lambda holds its own value: the zooms array is gone once the
        // constructor returns, while the action can be triggered long after.
        const int step = zoom.step;
        connect(item, &QAction::triggered, this, [this, step] {
            // A step of 0 marks "Normal size" and resets the zoom; the others are held at the
            // limits, so zooming in at 15 gives 16 and is cut back to 15.
            m_settings.SetListZoom(step == 0 ? 0 : std::clamp(m_settings.ListZoom() + step, kMinZoom, kMaxZoom));
            ApplyListFonts();
        });
    }
    m_menu->addSeparator();
    m_logOneLine = AddToggle(QStringLiteral("&Log one line per row"), "Logonelineperrow1");
    connect(m_logOneLine, &QAction::toggled, this, [this](bool on) {
        m_settings.SetLogOneLinePerRow(on);
        // Turning it off brings back the 3 columns RunPanel gives the log.
        m_lists.log->SetColumns(on ? 0 : 3);
    });
    m_tallerLog = AddToggle(QStringLiteral("&Taller log"), "Tallerlog1");
    connect(m_tallerLog, &QAction::toggled, this, [this](bool on) {
        m_settings.SetTallerLog(on);
        emit TallerLogChanged(on);
    });

    for (ListBox* list : {m_lists.female, m_lists.integrated, m_lists.male})
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, list](int value) { ScrollListsAlong(list, value); });
}

QAction* ViewMenu::AddToggle(const QString& text, const char* name) {
    QAction* item = m_menu->addAction(text);
    item->setObjectName(QLatin1String(name));
    item->setCheckable(true);
    return item;
}

// Works through the toggled handlers, so they must be connected first. The items start unchecked
// and setChecked signals only a change: a setting that is on runs its handler, one that is off
// leaves the lists as they were built.
void ViewMenu::ApplySettings() {
    m_fixedPitch->setChecked(m_settings.FixedPitchLists());
    m_scrollTogether->setChecked(m_settings.ScrollListsTogether());
    m_logOneLine->setChecked(m_settings.LogOneLinePerRow());
    m_tallerLog->setChecked(m_settings.TallerLog());
    // The zoom has no checkable item whose handler would apply it.
    if (m_settings.ListZoom() != 0)
        ApplyListFonts();
}

// The column lists' font: the design's Arial, or the desktop's fixed-pitch font so that genotype columns line
// up, at the design's size plus the zoom.
void ViewMenu::ApplyListFonts() {
    const int size = 9 + m_settings.ListZoom();
    for (ListBox* list : {m_lists.female, m_lists.integrated, m_lists.male}) {
        QFont font = m_settings.FixedPitchLists() ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                                  : DesignFont(QStringLiteral("Arial"), 9);
        // Replaces the size either font came with, so that both follow the zoom.
        font.setPixelSize(size);
        list->setFont(font);
        // Rows grow with the font: 12 pixels high at size 9, 27 at size 24.
        list->SetItemHeight(size + 3);
    }
}

// With "Scroll lists together" on, scrolling one column list scrolls the other two to the same row.
void ViewMenu::ScrollListsAlong(ListBox* source, int value) {
    // Setting another list's scroll bar signals valueChanged and comes back here before setValue
    // returns. Without the flag a shorter list would drag the source back: with the source at 50
    // and a list that ends at 30, that list stops at 30 and would send 30 to the others.
    if (m_scrolling || !m_settings.ScrollListsTogether())
        return;
    m_scrolling = true;
    for (ListBox* list : {m_lists.female, m_lists.integrated, m_lists.male})
        if (list != source)
            list->verticalScrollBar()->setValue(value);
    m_scrolling = false;
}

} // namespace quillmar
