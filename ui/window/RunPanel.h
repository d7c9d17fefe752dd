// SPDX-License-Identifier: GPL-2.0-or-later
// The panel along the main window's bottom: the log, the button that starts a run, the options and Exit.
#pragma once

#include "core/run/RunOptions.h"
#include "ui/base/BevelPanel.h"

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace quillmar {

class LineListModel;
class ListBox;

// Panel4 of the window design: the log aligned to its top, and under it the button that starts (and, during
// a run, stops) a split, the lowered panel with the three options, and Exit. The run's progress bar sits in
// the strip between the log and the buttons. The panel builds and places its controls; the main window
// connects them.
class RunPanel : public BevelPanel {
    Q_OBJECT
public:
    RunPanel(LineListModel* log, QWidget* parent);

    static constexpr int kHeight = 121;
    static constexpr int kLogHeight = 68;

    // Makes the log `extra` pixels taller than designed; the panel grows and the controls under the log move
    // down with it.
    void SetLogExtraHeight(int extra);
    int LogExtraHeight() const { return m_extra; }

    ListBox* LogView() const { return m_logView; }
    QPushButton* SpecifyButton() const { return m_specifyButton; }
    // The options the check boxes show; the rest as they come.
    RunOptions Choices() const;
    // Shows `options` in the check boxes without a ChoicesChanged.
    void ShowChoices(const RunOptions& options);
    // The check boxes take changes, or not.
    void SetChoicesEnabled(bool enabled);
    QPushButton* ExitButton() const { return m_exitButton; }
    QProgressBar* Progress() const { return m_progress; }

signals:
    // The user changed an option.
    void ChoicesChanged();

private:
    ListBox* m_logView;
    QPushButton* m_specifyButton;
    QCheckBox* m_allowInspection;
    QCheckBox* m_splitOnly;
    QCheckBox* m_newCodes;
    QPushButton* m_exitButton;
    QProgressBar* m_progress;
    int m_extra = 0;
};

} // namespace quillmar
