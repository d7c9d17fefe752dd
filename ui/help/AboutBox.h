// SPDX-License-Identifier: GPL-2.0-or-later
// The About box, with the project's texts.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quillmar {

class BevelPanel;

// The About box: created hidden at start-up and kept until the tool ends. It is shown without being modal,
// centred on the screen the first time and where the user left it afterwards; "OK", Enter and the close
// box hide it, Esc does nothing.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    // Shows the box and brings it to the front.
    void ShowAbout();

public slots:
    void closeBox();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    BevelPanel* m_panel1;
    QLabel* m_programIcon;
    QPushButton* m_okButton;
    bool m_placed = false;
};

} // namespace quillmar
