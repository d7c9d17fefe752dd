// SPDX-License-Identifier: GPL-2.0-or-later
// The real dialogs and message boxes behind the dialog seam.
#include "Dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QRegularExpression>

namespace quillmar {

namespace {

// A name filter entry whose patterns include "*.*" means every file, as it does on Windows; Qt's wildcard
// would demand a dot and hide names without an extension.
bool MeansEveryFile(const QString& filterEntry) {
    static const QRegularExpression everyFile(QStringLiteral("\\(([^)]*\\s)?\\*\\.\\*(\\s[^)]*)?\\)"));
    return everyFile.match(filterEntry).hasMatch();
}

int ShowMessage(QMessageBox::Icon icon, const QString& caption, const QString& text,
                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, caption, text, buttons);
    box.setDefaultButton(defaultButton);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

QString QtDialogs::OpenFile(QWidget* parent, const QStringList& filters, const QString& startPath) {
    // Qt's own dialog on every desktop: a native one could not be told that "*.*" matches every name.
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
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
    if (!startPath.isEmpty())
        dialog.selectFile(startPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
}

QString QtDialogs::SaveFile(QWidget* parent, const QString& caption, const QStringList& filters,
                           const QString& startPath) {
    QFileDialog dialog(parent, caption);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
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
    return ShowMessage(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

void QtDialogs::Information(const QString& caption, const QString& text) {
    ShowMessage(QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::Error(const QString& caption, const QString& text) {
    ShowMessage(QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::HelpMissing(const QString& caption, const QString& text) {
    ShowMessage(QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace quillmar
