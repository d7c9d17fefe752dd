// SPDX-License-Identifier: GPL-2.0-or-later
// The pause bar.
#include "ui/run/PauseBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace quillmar {

namespace {

const QColor kBarColor(255, 246, 191);
const QColor kBarBorder(214, 190, 96);

} // namespace

PauseBar::PauseBar(QWidget* parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_message(new QLabel(this)),
      m_continue(new QPushButton(QStringLiteral("&Continue"), this)),
      m_stop(new QPushButton(QStringLiteral("Stop"), this)) {
    setObjectName(QStringLiteral("PauseBar"));
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    m_message->setObjectName(QStringLiteral("PauseMessage"));
    // Without this the label would guess the format, and a message that looks like markup would be
    // rendered as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label takes the room the buttons leave, never more: its text is fitted to it.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // An explicit minimum overrides the one the label derives from its text, so a long message
    // cannot keep the bar from narrowing.
    m_message->setMinimumWidth(1);
    // The label's width also changes when a button is hidden or relabelled, so its own resize is
    // watched rather than the bar's.
    m_message->installEventFilter(this);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    m_continue->setObjectName(QStringLiteral("ContinueButton"));
    m_continue->setAutoDefault(true);
    m_continue->setDefault(true);
    m_stop->setObjectName(QStringLiteral("PauseStopButton"));
    // Keeps Stop from becoming a dialog's default button when it gets the focus, so Enter does not
    // move to it.
    m_stop->setAutoDefault(false);
    m_stop->setToolTip(QStringLiteral("Stop the run here (Esc); the files written so far stay"));
    m_continue->setToolTip(QStringLiteral("Go on with the next population (Enter)"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(8);
    row->addWidget(m_icon);
    row->addWidget(m_message, 1);
    row->addWidget(m_continue);
    row->addWidget(m_stop);

    connect(m_continue, &QPushButton::clicked, this, &PauseBar::ContinueClicked);
    connect(m_stop, &QPushButton::clicked, this, &PauseBar::StopClicked);
}

// A final message leaves a single button, "OK", which still emits ContinueClicked. The full text
// is stored first because FitMessage() reads it; if hiding Stop then widens the label, the event
// filter fits the text again.
void PauseBar::ShowMessage(const QString& message, bool final) {
    m_fullMessage = message;
    FitMessage();
    m_continue->setText(final ? QStringLiteral("OK") : QStringLiteral("&Continue"));
    m_stop->setVisible(!final);
    show();
}

QString PauseBar::Message() const {
    // The whole text, even while the label shows it shortened.
    return m_fullMessage;
}

void PauseBar::FitMessage() {
    // Always cut from the full message, so text returns when the bar widens. The label's width
    // does not depend on its text, so setting it here does not set off further resizes.
    const QString shown = m_message->fontMetrics().elidedText(m_fullMessage, Qt::ElideMiddle, m_message->width());
    m_message->setText(shown);
    m_message->setToolTip(shown == m_fullMessage ? QString() : m_fullMessage);
}

bool PauseBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_message && event->type() == QEvent::Resize)
        FitMessage();
    // The event is passed on, so the label still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void PauseBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), kBarColor);
    painter.setPen(kBarBorder);
    // A one-pixel outline reaches one pixel past the rectangle's width and height; without the
    // inset the right and bottom edges would fall outside the bar.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace quillmar
