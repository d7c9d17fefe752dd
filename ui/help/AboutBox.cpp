// SPDX-License-Identifier: GPL-2.0-or-later
// The About box.
#include "ui/help/AboutBox.h"

#include "ui/base/BevelPanel.h"
#include "ui/base/Fonts.h"
#include "ui/base/ProjectInfo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace quillmar {

namespace {

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry, const QFont& font,
                 bool wordWrap = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(font);
    label->setWordWrap(wordWrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(279, 200);
    setFont(DesignFont(QStringLiteral("System"), 13));
    setModal(false);
    // Being open must not keep the tool running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_panel1 = new BevelPanel(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setGeometry(8, 8, 263, 150);
    m_panel1->SetBevels(BevelPanel::Bevel::Lowered, BevelPanel::Bevel::Raised);
    m_panel1->setFont(DesignFont(QStringLiteral("Arial"), 12, true));

    m_programIcon = new QLabel(m_panel1);
    m_programIcon->setObjectName(QStringLiteral("ProgramIcon"));
    m_programIcon->setGeometry(8, 8, 60, 53);
    m_programIcon->setPixmap(QPixmap(QStringLiteral(":/quillmar/quillmar.png")));
    m_programIcon->setScaledContents(true);

    const QFont bold11 = DesignFont(QStringLiteral("Arial"), 11, true);
    QLabel* productName = AddLabel(m_panel1, "ProductName", QLatin1String(project::kProductName),
                                   QRect(83, 15, 101, 18), DesignFont(QStringLiteral("Arial"), 15, true));
    QPalette navy = productName->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    productName->setPalette(navy);
    // Widened from the designed 94 pixels to hold the real version and the build's width.
    AddLabel(m_panel1, "Version",
             QStringLiteral("%1, %2-bit").arg(QLatin1String(project::kVersion)).arg(project::kBits),
             QRect(83, 38, 170, 14), bold11);
    AddLabel(m_panel1, "YearLabel", QLatin1String(project::kYear), QRect(8, 75, 81, 14), bold11);
    AddLabel(m_panel1, "MakerLabel", QLatin1String(project::kMaker), QRect(8, 98, 241, 28), bold11, true);
    AddLabel(m_panel1, "AuthorsLabel", QLatin1String(project::kAuthors), QRect(8, 120, 218, 14),
             DesignFont(QStringLiteral("Arial"), 11), true);

    // The project's name where its web address used to be: the project has no web page to send anyone to.
    AddLabel(m_panel1, "DepartmentLabel", QLatin1String(project::kDepartment), QRect(100, 75, 134, 13),
             DesignFont(QStringLiteral("MS Sans Serif"), 11));

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setGeometry(104, 167, 72, 25);
    m_okButton->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, true));
    m_okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &AboutBox::closeBox);
    setFocusProxy(m_okButton);
}

void AboutBox::ShowAbout() {
    if (!m_placed) {
        // Centred on the screen the first time, never above or left of its top-left corner; afterwards the
        // box keeps the place it was last shown at. The window is made first so that its frame is known.
        winId();
        const QRect screenArea = screen()->geometry();
        const QSize boxSize = frameGeometry().size();
        move(screenArea.left() + std::max(0, (screenArea.width() - boxSize.width()) / 2),
             screenArea.top() + std::max(0, (screenArea.height() - boxSize.height()) / 2));
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    m_okButton->setFocus();
}

void AboutBox::closeBox() {
    close();
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // Esc closes the box as it closes any dialog, and hides it as "OK" does, to be shown again later.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closeBox();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quillmar
