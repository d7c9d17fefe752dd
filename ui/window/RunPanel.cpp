// SPDX-License-Identifier: GPL-2.0-or-later
// The panel along the main window's bottom: the log, the button that starts a run, the options and Exit.
#include "ui/window/RunPanel.h"

#include "ui/base/Fonts.h"
#include "ui/lists/LineListModel.h"
#include "ui/lists/ListBox.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

namespace quillmar {

RunPanel::RunPanel(LineListModel* log, QWidget* parent)
    : BevelPanel(parent), m_logView(new ListBox(this)),
      m_specifyButton(new QPushButton(QStringLiteral("&Specify file to split.."), this)) {
    setObjectName(QStringLiteral("Panel4"));
    SetBevels(BevelPanel::Bevel::Raised, BevelPanel::Bevel::None);
    SetBorderWidth(5);
    setFont(DesignFont(QStringLiteral("Arial"), 13));
    resize(width(), kHeight);

    m_logView->setObjectName(QStringLiteral("log"));
    m_logView->setFont(DesignFont(QStringLiteral("Arial"), 12));
    m_logView->SetItemHeight(15);
    m_logView->SetColumns(3);
    m_logView->setModel(log);
    m_logView->SetFollowEnd(true);
    m_logView->resize(m_logView->width(), 68);
    SetAlign(m_logView, BevelPanel::Align::Top);

    m_specifyButton->setObjectName(QStringLiteral("Button1"));
    m_specifyButton->setGeometry(8, 83, 173, 30);

    auto* panel5 = new BevelPanel(this);
    panel5->setObjectName(QStringLiteral("Panel5"));
    panel5->SetBevels(BevelPanel::Bevel::Lowered, BevelPanel::Bevel::None);
    // Widened from its designed 218 pixels to hold the third option; BitBtn1 moves right to make room.
    panel5->setGeometry(188, 83, 302, 30);

    // "&Info" takes Alt+I, so the first option is "&allow inspection".
    m_allowInspection = new QCheckBox(QStringLiteral("&allow inspection"), panel5);
    m_allowInspection->setObjectName(QStringLiteral("CheckBox1"));
    m_allowInspection->setGeometry(4, 5, 121, 23);
    m_allowInspection->setChecked(true);

    m_splitOnly = new QCheckBox(QStringLiteral("Split &only"), panel5);
    m_splitOnly->setObjectName(QStringLiteral("CheckBox2"));
    m_splitOnly->setGeometry(128, 8, 83, 15);
    m_splitOnly->setChecked(false);

    m_newCodes = new QCheckBox(QStringLiteral("&new codes"), panel5);
    m_newCodes->setObjectName(QStringLiteral("CheckBox3"));
    m_newCodes->setGeometry(212, 8, 88, 15);
    m_newCodes->setChecked(false);
    m_newCodes->setToolTip(QStringLiteral("Recode <abxcd> loci as <lmxll> (female) and <nnxnp> (male)"));

    m_exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    m_exitButton->setObjectName(QStringLiteral("BitBtn1"));
    // As far from the right edge as Button1 is from the left.
    m_exitButton->setGeometry(494, 90, 83, 23);
    m_exitButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // The run's progress, in the free strip between the log and the buttons; shown only during a long run.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("RunProgress"));
    m_progress->setGeometry(8, 76, 569, 5);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 1000);
    m_progress->hide();

    for (QCheckBox* option : {m_allowInspection, m_splitOnly, m_newCodes})
        connect(option, &QCheckBox::toggled, this, &RunPanel::ChoicesChanged);
}

RunOptions RunPanel::Choices() const {
    RunOptions options;
    options.allowInspection = m_allowInspection->isChecked();
    options.splitOnly = m_splitOnly->isChecked();
    options.newCodes = m_newCodes->isChecked();
    return options;
}

void RunPanel::ShowChoices(const RunOptions& options) {
    const QSignalBlocker blocker(this);
    m_allowInspection->setChecked(options.allowInspection);
    m_splitOnly->setChecked(options.splitOnly);
    m_newCodes->setChecked(options.newCodes);
}

void RunPanel::SetChoicesEnabled(bool enabled) {
    for (QCheckBox* option : {m_allowInspection, m_splitOnly, m_newCodes})
        option->setEnabled(enabled);
}

void RunPanel::SetLogExtraHeight(int extra) {
    const int move = extra - m_extra;
    if (move == 0)
        return;
    m_extra = extra;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_logView)
            child->move(child->x(), child->y() + move);
    m_logView->resize(m_logView->width(), kLogHeight + extra);
    SetAlign(m_logView, BevelPanel::Align::Top);
    resize(width(), kHeight + extra);
}

} // namespace quillmar
