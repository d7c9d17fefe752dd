// SPDX-License-Identifier: GPL-2.0-or-later
// The import dialog's "Family" box: the VCF's samples ticked as female and male, or a popmap of several.
#pragma once

#include "core/vcf/VcfImport.h"

#include <QGroupBox>
#include <QString>
#include <QVariantMap>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace quillmar {

class BackgroundTask;
class Dialogs;

// Where the import's families come from: one family ticked in the list of the VCF's samples (its female and
// male replicates, every other sample progeny) with the population's name if one is given, or several read
// from a popmap file. The list and the name are open to changes while the first is chosen and no import goes.
class VcfFamilyBox : public QGroupBox {
    Q_OBJECT
public:
    // `import` is the dialog's import, which the list waits for; `dialogs` asks for the popmap and shows why
    // one cannot be read.
    VcfFamilyBox(Dialogs& dialogs, const BackgroundTask& import, QWidget* parent);

    // Lists the samples of a VCF, none ticked.
    void ShowSamples(const std::vector<std::string>& samples);
    // Ticks a sample as a female (column 1) or male (column 2) replicate; false when there is none of the name.
    bool TickSample(const QString& sample, bool female);
    void FocusSamples();

    // True while the families are to be read from the popmap.
    bool FromPopmap() const;
    QString PopmapPath() const { return m_popmapPath; }
    // The population's name as given (trimmed); empty when the master file's is to be used.
    QString GivenName() const;
    // The families as they stand, named `defaultName` unless a name is given; false (with the reason shown)
    // when a parent or the popmap is missing or the popmap cannot be read.
    bool Families(std::vector<Family>& families, const std::string& defaultName) const;

    // The choices of the family (see VcfImportDialog::Choices): "name", "popmap", "female" and "male".
    void SaveChoices(QVariantMap& choices) const;
    void ApplyChoices(const QVariantMap& choices);

    // Asks for a popmap file, starting beside `vcfPath` or at the last one, and shows its families.
    void ChoosePopmap(const QString& vcfPath);
    QPushButton* PopmapButton() const { return m_popmapButton; }
    // The choice between ticked samples and a popmap, and the popmap's button, open or closed to changes.
    void SetChoosable(bool choosable);
    // The list and the name open while the ticked family is chosen and no import goes.
    void ShowFamilySource();

private:
    // The family ticked; none when it lacks a female or a male.
    std::vector<Family> TickedFamily() const;

    Dialogs& m_dialogs;
    const BackgroundTask& m_import;
    QRadioButton* m_ticked;
    QRadioButton* m_fromPopmap = nullptr;
    QStandardItemModel* m_samples = nullptr;
    QTableView* m_sampleView = nullptr;
    QPushButton* m_popmapButton = nullptr;
    QLabel* m_popmapLabel = nullptr;
    QString m_popmapPath;
    QLineEdit* m_name = nullptr;
};

} // namespace quillmar
