// SPDX-License-Identifier: GPL-2.0-or-later
// The bar a paused run shows above the log.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace quillmar {

// The bar a paused run shows above the log: the run's message ("apple1 saved") with Continue (the default,
// also Enter) and Stop. It does not hold the window: the lists can be scrolled, searched and copied, and the
// options changed, while it is up. At the run's last stop there is nothing left to stop, and its one button
// reads "OK". A message wider than its room (a long population name) is shortened in the middle, whole in its
// tooltip, so that the buttons always show.
class PauseBar : public QWidget {
    Q_OBJECT
public:
    explicit PauseBar(QWidget* parent = nullptr);

    void ShowMessage(const QString& message, bool final);
    QString Message() const;
    QPushButton* ContinueButton() const { return m_continue; }
    QPushButton* StopButton() const { return m_stop; }

signals:
    void ContinueClicked();
    void StopClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the message in the label's width.
    void FitMessage();

    QString m_fullMessage;
    QLabel* m_icon;
    QLabel* m_message;
    QPushButton* m_continue;
    QPushButton* m_stop;
};

} // namespace quillmar
