// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's client area: its controls built and placed.
#include "ui/window/ClientArea.h"

#include "ui/lists/FindBar.h"
#include "ui/lists/LineColumn.h"
#include "ui/lists/ListBox.h"
#include "ui/run/PauseBar.h"
#include "ui/run/RunConfirmation.h"

namespace quillmar {

namespace {

// In pixels; SetTallerLog adds it to the log's height and to the least height of the client area.
constexpr int kTallerLogExtra = 120;

const QColor kFemaleColor(254, 218, 252);
const QColor kMaleColor(192, 239, 254);

} // namespace

ClientArea::ClientArea(Models models, QWidget* parent)
    : BevelPanel(parent), m_female(new LineColumn({"femalepanel", "Panel1", "FListBox"}, QStringLiteral("Female"),
                                                  kFemaleColor, models.female, this)),
      m_integrated(new LineColumn({"intpanel", "Panel2", "AListBox"}, QStringLiteral("Integrated"), QColor(),
                                  models.integrated, this)),
      m_male(
          new LineColumn({"malepanel", "Panel3", "MListBox"}, QStringLiteral("Male"), kMaleColor, models.male, this)),
      m_panel(new RunPanel(models.log, this)), m_pauseBar(new PauseBar(this)), m_findBar(new FindBar(this)) {
    setObjectName(QStringLiteral("ClientArea"));
    SetBevels(BevelPanel::Bevel::None, BevelPanel::Bevel::None);
    SetAlign(m_panel, BevelPanel::Align::Bottom);
    // Hidden explicitly, because LayOut goes by isHidden() to decide whether a bar gets a strip.
    m_pauseBar->hide();
    m_findBar->hide();
    // Closing the find box gives its strip back to the columns. The pause bar has no such
    // connection here, so code that shows or hides it has to call LayOut itself.
    connect(m_findBar, &FindBar::Closed, this, &ClientArea::LayOut);
    connect(this, &BevelPanel::Resized, this, &ClientArea::LayOut);
}

ListBox* ClientArea::FemaleList() const {
    return m_female->List();
}

ListBox* ClientArea::IntegratedList() const {
    return m_integrated->List();
}

ListBox* ClientArea::MaleList() const {
    return m_male->List();
}

void ClientArea::ShowListNotes(const RunOptions& choices, bool readingAhead) {
    const QString ahead = readingAhead ? QStringLiteral("Reading the next population ahead\u2026") : QString();
    const auto note = [&](const QString& file) {
        // The first case that holds wins: split only, then a format of one file per population,
        // then the reading ahead. The integrated list gets just the last of these; an empty note
        // means there is nothing to say.
        if (choices.splitOnly)
            return QStringLiteral("Split only: no %1 file is written.").arg(file);
        if (choices.IntegratedOnly())
            return QStringLiteral("%1: one file per population, no %2 file is written.")
                .arg(FormatShown(choices.format), file);
        return ahead;
    };
    IntegratedList()->SetNote(ahead);
    FemaleList()->SetNote(note(QStringLiteral("female")));
    MaleList()->SetNote(note(QStringLiteral("male")));
}

void ClientArea::SetTallerLog(bool on) {
    // Set first, since the minimum height below reads it back. LayOut is called by hand because
    // the client area may keep its own size, and then no resize would move the columns.
    m_panel->SetLogExtraHeight(on ? kTallerLogExtra : 0);
    SetAlign(m_panel, BevelPanel::Align::Bottom);
    setMinimumSize(minimumWidth(), kMinHeight + m_panel->LogExtraHeight());
    LayOut();
}

ClientArea::ColumnLayout ClientArea::ComputeColumns(int clientWidth, int clientHeight, int bottomHeight) {
    ColumnLayout c{};
    // Whole-number division leaves up to two pixels free at the right: a width of 1000 gives
    // columns of 333 at 0, 333 and 666, ending at 999.
    c.maleWidth = clientWidth / 3;
    c.femaleWidth = clientWidth / 3;
    c.femaleLeft = 0;
    c.intLeft = c.femaleWidth;
    c.intWidth = clientWidth / 3;
    c.maleLeft = c.femaleWidth + c.intWidth;
    c.height = clientHeight - bottomHeight;
    return c;
}

void ClientArea::LayOut() {
    // From the bottom: Panel4, the pause bar right above the log, the find box above that.
    int bottom = height() - m_panel->height();
    // isHidden() and not isVisible(): the latter is also false for a shown bar while the window
    // itself is not yet on screen.
    if (!m_pauseBar->isHidden()) {
        bottom -= kPauseBarHeight;
        m_pauseBar->setGeometry(0, bottom, width(), kPauseBarHeight);
    }
    if (!m_findBar->isHidden()) {
        bottom -= kFindBarHeight;
        m_findBar->setGeometry(0, bottom, width(), kFindBarHeight);
    }
    // Handing over height() - bottom makes the columns end exactly at bottom. With a height of
    // 700, a panel of 200 and both bars shown, bottom goes 500, 466, 438; the columns get 700 -
    // 262 = 438.
    const ColumnLayout c = ComputeColumns(width(), height(), height() - bottom);
    m_male->setGeometry(c.maleLeft, 0, c.maleWidth, c.height);
    m_female->setGeometry(c.femaleLeft, 0, c.femaleWidth, c.height);
    m_integrated->setGeometry(c.intLeft, 0, c.intWidth, c.height);
}

} // namespace quillmar
