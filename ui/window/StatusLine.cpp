// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's status line: its progress and format labels, and its notices.
#include "ui/window/StatusLine.h"

#include "ui/run/RunConfirmation.h"

#include <QLabel>

namespace quillmar {

namespace {

// How long the status line shows a notice (a file saved, where files go).
constexpr int kNoticeMilliseconds = 15000;

} // namespace

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent), m_progress(new QLabel(this)), m_format(new QLabel(this)) {
    setObjectName(QStringLiteral("StatusLine"));
    // As the main window makes its own status bar: as wide as the window lets it be, as high as its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_progress->setObjectName(QStringLiteral("ProgressStatus"));
    m_format->setObjectName(QStringLiteral("FormatStatus"));
    addWidget(m_progress, 1);
    addPermanentWidget(m_format);
}

void StatusLine::ShowFormat(OutputFormat format) {
    m_format->setText(QStringLiteral("Output format: %1").arg(FormatShown(format)));
}

void StatusLine::ShowNotice(const QString& text) {
    showMessage(text, kNoticeMilliseconds);
}

} // namespace quillmar
