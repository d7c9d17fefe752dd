// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's status line: the run's progress, the output format, and a notice for a while.
#pragma once

#include "core/formats/OutputFormat.h"

#include <QStatusBar>

class QLabel;

namespace quillmar {

// The status bar along the main window's bottom: at its left the line where the run's progress is told (see
// RunProgress), at its right the output format the next population is written in, and over the progress for
// a while a notice (a file saved, where files go).
class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent);

    // The label that tells the run's progress.
    QLabel* ProgressLabel() const { return m_progress; }
    void ShowFormat(OutputFormat format);
    void ShowNotice(const QString& text);

private:
    QLabel* m_progress;
    QLabel* m_format;
};

} // namespace quillmar
