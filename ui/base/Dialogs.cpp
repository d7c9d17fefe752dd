// SPDX-License-Identifier: GPL-2.0-or-later
// The real dialogs and message boxes behind the dialog seam.
#include "ui/base/Dialogs.h"

#include "ui/base/MessageBox.h"
#include "ui/base/MessageText.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace quillmar {

namespace {

// A name filter entry whose patterns include "*.*" means every file, as it does on Windows; Qt's wildcard
// would demand a dot and hide names without an extension.
bool MeansEveryFile(const QString& filterEntry) {
    static const QRegularExpression everyFile(QStringLiteral("\\(([^)]*\\s)?\\*\\.\\*(\\s[^)]*)?\\)"));
    return everyFile.match(filterEntry).hasMatch();
}

// Windows' own file dialog on Windows, where "*.*" means every name; Qt's own elsewhere, as a native dialog
// there could not be told that "*.*" matches names without a dot.
void UseNativeDialogOnWindows(QFileDialog& dialog) {
#ifdef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
#else
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
}

int ShowMessage(QMessageBox::Icon icon, const QString& caption, const QString& text,
                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    MessageBox box(icon, MessageBoxTitle(caption), ShortenedForBox(text), buttons);
    box.setDefaultButton(defaultButton);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

namespace {

QStringList ChooseFiles(QWidget* parent, const QStringList& filters, const QString& startPath, bool several) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    UseNativeDialogOnWindows(dialog);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(filters);
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            // Queued, so that it runs after the dialog has applied the entry's own patterns.
            QObject::connect(
                types, &QComboBox::currentIndexChanged, &dialog,
                [types, model](int index) {
                    if (MeansEveryFile(types->itemText(index)))
                        model->setNameFilters({QStringLiteral("*")});
                },
                Qt::QueuedConnection);
        }
    }
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    // The folder only: a name filled in would be typed after (Wine's dialog leaves it unselected), and one of
    // another kind (a master file in the VCF's dialog) is no choice at all.
    if (!startPath.isEmpty())
        dialog.setDirectory(QFileInfo(startPath).isDir() ? startPath : QFileInfo(startPath).absolutePath());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList chosen;
    for (const QString& file : dialog.selectedFiles())
        chosen << QFileInfo(file).absoluteFilePath();
    return chosen;
}

} // namespace

QString QtDialogs::OpenFile(QWidget* parent, const QStringList& filters, const QString& startPath) {
    const QStringList chosen = ChooseFiles(parent, filters, startPath, false);
    return chosen.isEmpty() ? QString() : chosen.first();
}

QStringList QtDialogs::OpenFiles(QWidget* parent, const QStringList& filters, const QString& startPath) {
    return ChooseFiles(parent, filters, startPath, true);
}

QString QtDialogs::ChooseFolder(QWidget* parent, const QString& caption, const QString& startFolder) {
    QFileDialog dialog(parent, caption, startFolder);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
}

QString QtDialogs::SaveFile(QWidget* parent, const QString& caption, const QStringList& filters,
                            const QString& startPath) {
    QFileDialog dialog(parent, caption);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    UseNativeDialogOnWindows(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    if (!startPath.isEmpty())
        dialog.selectFile(startPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
}

bool QtDialogs::Confirm(const QString& caption, const QString& text) {
    // A confirmation names paths and options: wide enough that its lines do not break in the middle.
    MessageBox box(QMessageBox::Question, MessageBoxTitle(caption), ShortenedForBox(text),
                   QMessageBox::Ok | QMessageBox::Cancel);
    box.SetUnbrokenLines(true);
    box.setDefaultButton(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}

Dialogs::Answer QtDialogs::ConfirmOr(const QString& caption, const QString& text, const QString& other) {
    QMessageBox box(QMessageBox::Question, MessageBoxTitle(caption), ShortenedForBox(text),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: 30em; }"));
    // Left of OK and Cancel, where a button that changes the question goes.
    QPushButton* otherButton = box.addButton(other, QMessageBox::ResetRole);
    otherButton->setObjectName(QStringLiteral("OtherButton"));
    const int result = box.exec();
    if (box.clickedButton() == otherButton)
        return Answer::Other;
    return result == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void QtDialogs::Information(const QString& caption, const QString& text) {
    ShowMessage(QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::Error(const QString& caption, const QString& text) {
    ShowMessage(QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

QString QtDialogs::AskText(QWidget* parent, const QString& caption, const QString& text, const QString& initial) {
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TextDialog"));
    dialog.setWindowTitle(MessageBoxTitle(caption));
    dialog.setLabelText(ShortenedForBox(text));
    // Its lines break as a message box's do, rather than widen the box past the screen.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setWordWrap(true);
    dialog.setTextValue(initial);
    // The field shows the whole name filled in, up to most of the screen; a longer one shows its start, all of
    // it chosen, so that typing replaces it.
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        const QRect screen = dialog.screen() != nullptr ? dialog.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
        const int wanted = field->fontMetrics().horizontalAdvance(initial) + field->textMargins().left() +
                           field->textMargins().right() + 2 * frame + 16;
        field->setMinimumWidth(std::min(wanted, static_cast<int>(screen.width() * MessageBox::kWidestShare) - 40));
        // The dialog chooses all of it as it opens, which shows its end; chosen from the end back to the start
        // instead, once it is open.
        const int length = static_cast<int>(initial.size());
        QMetaObject::invokeMethod(
            field, [field, length] { field->setSelection(length, -length); }, Qt::QueuedConnection);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue().trimmed();
}

void QtDialogs::HelpMissing(const QString& caption, const QString& text) {
    ShowMessage(QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace quillmar
