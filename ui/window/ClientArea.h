// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's client area: the three columns, Panel4 along the bottom, and the bars between them.
#pragma once

#include "ui/base/BevelPanel.h"
#include "ui/window/RunPanel.h"

namespace quillmar {

class FindBar;
class LineColumn;
class LineListModel;
class ListBox;
class PauseBar;

// The client area of the window design: no bevel of its own, the female, integrated and male columns side by
// side, Panel4 (the log, the run's button and options) along its bottom, and, when shown, the pause bar right
// above the log and the find box above that. It builds its controls and places them after every resize; the
// main window connects them.
class ClientArea : public BevelPanel {
    Q_OBJECT
public:
    struct Models {
        LineListModel* female;
        LineListModel* integrated;
        LineListModel* male;
        LineListModel* log;
    };

    // Where the three columns go in a client area of W x H: w = W div 3 each, female, integrated, male from
    // the left, all H - bottomHeight high (Panel4 and the bars above it). A negative height is kept.
    struct ColumnLayout {
        int femaleLeft, femaleWidth;
        int intLeft, intWidth;
        int maleLeft, maleWidth;
        int height;
        bool operator==(const ColumnLayout&) const = default;
    };
    static ColumnLayout ComputeColumns(int clientWidth, int clientHeight, int bottomHeight);

    static constexpr int kPauseBarHeight = 34;
    static constexpr int kFindBarHeight = 28;
    // The smallest height at which every control is whole: Panel4's controls side by side, both bars, and
    // columns that still show their header and a few rows.
    static constexpr int kMinColumnHeight = 90;
    static constexpr int kMinHeight = RunPanel::kHeight + kPauseBarHeight + kFindBarHeight + kMinColumnHeight;

    ClientArea(Models models, QWidget* parent);

    ListBox* FemaleList() const;
    ListBox* IntegratedList() const;
    ListBox* MaleList() const;
    RunPanel* Panel() const { return m_panel; }
    PauseBar* Pauses() const { return m_pauseBar; }
    FindBar* Finder() const { return m_findBar; }

    // "Taller log": Panel4 grows by the log's extra height, and the columns above it shrink.
    void SetTallerLog(bool on);
    // Places the columns and the bars as they stand (shown or hidden).
    void LayOut();
    // The notes the column lists show in place of lines: with "Split only" on, or in a format of one file per
    // population, the female and male lists say that no such file is written (instead of showing header lines
    // that belong to no file); while the run reads a population ahead (`readingAhead`), before any of its
    // lines are listed, the lists say that instead of standing blank.
    void ShowListNotes(const RunOptions& choices, bool readingAhead);

private:
    LineColumn* m_female;
    LineColumn* m_integrated;
    LineColumn* m_male;
    RunPanel* m_panel;
    PauseBar* m_pauseBar;
    FindBar* m_findBar;
};

} // namespace quillmar
