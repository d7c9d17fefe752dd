// SPDX-License-Identifier: GPL-2.0-or-later
// The import dialog's "Family" box: the list of samples to tick, the population's name, the popmap.
#include "ui/vcf/VcfFamilyBox.h"

#include "core/vcf/FamilyFiles.h"
#include "ui/base/Ansi.h"
#include "ui/base/BackgroundTask.h"
#include "ui/base/Dialogs.h"
#include "ui/base/FileSystemPath.h"
#include "ui/run/RunError.h"
#include "ui/vcf/Utf8Text.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace quillmar {

// Lets the user say which samples are the parents of the import's families, by ticks in a table or
// by a popmap file, and turns that into Family records. ShowSamples fills the table and has to run
// before TickSample or ApplyChoices can find a name in it. ChoosePopmap reads a popmap to show its
// families, and Families reads the file again when the import is asked for, so what counts is the
// file as it stands then.
VcfFamilyBox::VcfFamilyBox(Dialogs& dialogs, const BackgroundTask& import, QWidget* parent)
    : QGroupBox(QStringLiteral("Family"), parent), m_dialogs(dialogs), m_import(import) {
    auto* family = new QVBoxLayout(this);
    m_ticked = new QRadioButton(QStringLiteral("One family: &tick its female and male samples (replicates allowed); "
                                               "every other sample is progeny"),
                                this);
    m_ticked->setObjectName(QStringLiteral("tickedFamily"));
    m_ticked->setChecked(true);
    family->addWidget(m_ticked);
    m_samples = new QStandardItemModel(0, 3, this);
    m_samples->setHorizontalHeaderLabels({QStringLiteral("Sample"), QStringLiteral("Female"), QStringLiteral("Male")});
    m_sampleView = new QTableView(this);
    m_sampleView->setObjectName(QStringLiteral("samples"));
    m_sampleView->setModel(m_samples);
    m_sampleView->verticalHeader()->hide();
    m_sampleView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    family->addWidget(m_sampleView, 1);
    auto* nameRow = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("the master file's name"));
    m_name->setToolTip(QStringLiteral("The population's name (default: the master file's name), written "
                                      "\"name = pop-NAME\""));
    nameRow->addRow(QStringLiteral("Population &name:"), m_name);
    family->addLayout(nameRow);
    m_fromPopmap = new QRadioButton(QStringLiteral("Several families, from a &popmap file (\"population role "
                                                   "sample\" a line, the role female, male or progeny):"),
                                    this);
    m_fromPopmap->setObjectName(QStringLiteral("popmapFamilies"));
    family->addWidget(m_fromPopmap);
    auto* popmapRow = new QHBoxLayout;
    m_popmapButton = new QPushButton(QStringLiteral("Choose p&opmap..."), this);
    m_popmapButton->setObjectName(QStringLiteral("choosePopmap"));
    m_popmapLabel = new QLabel(QStringLiteral("none chosen"), this);
    m_popmapLabel->setObjectName(QStringLiteral("popmapFile"));
    m_popmapLabel->setWordWrap(true);
    popmapRow->addWidget(m_popmapButton);
    popmapRow->addWidget(m_popmapLabel, 1);
    family->addLayout(popmapRow);
    // The two radio buttons share this box as their parent and so exclude each other: checking the
    // popmap button unchecks this one, and one connection covers both directions. It is made after
    // setChecked(true), so building the box does not call ShowFamilySource.
    connect(m_ticked, &QRadioButton::toggled, this, &VcfFamilyBox::ShowFamilySource);
}

void VcfFamilyBox::ShowSamples(const std::vector<std::string>& samples) {
    // Removing the rows takes the earlier ticks with them but keeps the column headings, which
    // clear() on the model would drop too.
    m_samples->removeRows(0, m_samples->rowCount());
    for (const std::string& s : samples) {
        auto* name = new QStandardItem(FromUtf8(s));
        name->setEditable(false);
        QList<QStandardItem*> row{name};
        // Columns 1 (female) and 2 (male) hold a check box without text. The items are checkable
        // but not editable, so a click can change the tick and nothing else.
        for (int c = 0; c < 2; ++c) {
            auto* tick = new QStandardItem;
            tick->setCheckable(true);
            tick->setEditable(false);
            row.append(tick);
        }
        // The model takes ownership of the row's items here.
        m_samples->appendRow(row);
    }
}

// The name has to match in full, case included. If several rows carry the name, the first one
// found is ticked. The tick in the other column is left as it was.
bool VcfFamilyBox::TickSample(const QString& sample, bool female) {
    const QList<QStandardItem*> found = m_samples->findItems(sample, Qt::MatchExactly, 0);
    if (found.isEmpty())
        return false;
    m_samples->item(found.front()->row(), female ? 1 : 2)->setCheckState(Qt::Checked);
    return true;
}

void VcfFamilyBox::FocusSamples() {
    m_sampleView->setFocus(Qt::OtherFocusReason);
}

bool VcfFamilyBox::FromPopmap() const {
    return m_fromPopmap->isChecked();
}

QString VcfFamilyBox::GivenName() const {
    return m_name->text().trimmed();
}

// Returns false only after a message has told the user why, so a caller just stops. `families` is
// of no use then: a popmap that cannot be read leaves it as it was, missing ticks leave it empty.
// `defaultName` applies to the ticked family alone, as a popmap names its own.
bool VcfFamilyBox::Families(std::vector<Family>& families, const std::string& defaultName) const {
    if (m_fromPopmap->isChecked()) {
        if (m_popmapPath.isEmpty()) {
            m_dialogs.Information(QStringLiteral("Information"), QStringLiteral("Choose the popmap file first."));
            return false;
        }
        try {
            // The popmap may have changed or gone since it was chosen, so a failure is caught here
            // as well as in ChoosePopmap.
            families = ReadPopmap(FileSystemPath(m_popmapPath), QDir::toNativeSeparators(m_popmapPath).toStdString());
        } catch (const std::exception& e) {
            m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(e)));
            return false;
        }
        return true;
    }
    // TickedFamily returns nothing when either parent is lacking, so one test covers both cases.
    families = TickedFamily();
    if (families.empty()) {
        m_dialogs.Information(QStringLiteral("Information"),
                              QStringLiteral("Tick at least one female and one male sample."));
        return false;
    }
    const QString given = GivenName();
    families.front().name = given.isEmpty() ? defaultName : given.toUtf8().toStdString();
    return true;
}

// Collects the names in the order of the rows. With A and C ticked female, B male and D not at
// all, female is {A, C} and male is {B}; D is not entered here, as unticked samples are progeny.
std::vector<Family> VcfFamilyBox::TickedFamily() const {
    Family family;
    for (int r = 0; r < m_samples->rowCount(); ++r) {
        const std::string name = m_samples->item(r, 0)->text().toStdString();
        if (m_samples->item(r, 1)->checkState() == Qt::Checked)
            family.female.push_back(name);
        if (m_samples->item(r, 2)->checkState() == Qt::Checked)
            family.male.push_back(name);
    }
    if (family.female.empty() || family.male.empty())
        return {};
    return {family};
}

// Samples are kept by name, not by row, so that they can be found again in a table filled from
// another VCF. The popmap's path is kept only while the popmap is the chosen source; otherwise it
// is empty, which ApplyChoices takes as no popmap to restore.
void VcfFamilyBox::SaveChoices(QVariantMap& choices) const {
    choices.insert(QStringLiteral("name"), m_name->text());
    choices.insert(QStringLiteral("popmap"), m_fromPopmap->isChecked() ? m_popmapPath : QString());
    QStringList female, male;
    for (int r = 0; r < m_samples->rowCount(); ++r) {
        if (m_samples->item(r, 1)->checkState() == Qt::Checked)
            female << m_samples->item(r, 0)->text();
        if (m_samples->item(r, 2)->checkState() == Qt::Checked)
            male << m_samples->item(r, 0)->text();
    }
    choices.insert(QStringLiteral("female"), female);
    choices.insert(QStringLiteral("male"), male);
}

// Works on the table as it stands, so the samples must be listed first. A name that is not in the
// table is passed over, and a key absent from the map counts as an empty text or list. Ticks
// already set stay.
void VcfFamilyBox::ApplyChoices(const QVariantMap& choices) {
    m_name->setText(choices.value(QStringLiteral("name")).toString());
    for (const QString& sample : choices.value(QStringLiteral("female")).toStringList())
        TickSample(sample, true);
    for (const QString& sample : choices.value(QStringLiteral("male")).toStringList())
        TickSample(sample, false);
    const QString popmap = choices.value(QStringLiteral("popmap")).toString();
    // A remembered popmap that no longer exists is ignored. One that does is not read here, so the
    // label shows its path without the families.
    if (!popmap.isEmpty() && QFileInfo::exists(popmap)) {
        m_popmapPath = popmap;
        m_popmapLabel->setText(QDir::toNativeSeparators(popmap));
        m_fromPopmap->setChecked(true);
    }
}

void VcfFamilyBox::ChoosePopmap(const QString& vcfPath) {
    // Starts at the last popmap if there is one, otherwise in the folder of the VCF.
    const QString start = m_popmapPath.isEmpty() ? QFileInfo(vcfPath).absolutePath() : m_popmapPath;
    const QString path =
        m_dialogs.OpenFile(this, {QStringLiteral("popmap (*.txt *.tsv *.popmap)"), QStringLiteral("any (*.*)")}, start);
    if (path.isEmpty())
        return;
    try {
        const std::vector<Family> families =
            ReadPopmap(FileSystemPath(path), QDir::toNativeSeparators(path).toStdString());
        QStringList names;
        for (const Family& f : families)
            names << FromUtf8(f.name);
        // Set only once ReadPopmap has succeeded: a cancelled choice or an unreadable file leaves
        // the former popmap, its label and the chosen source as they were.
        m_popmapPath = path;
        m_popmapLabel->setText(QStringLiteral("%1: %2 %3 (%4)")
                                   .arg(QDir::toNativeSeparators(path))
                                   .arg(families.size())
                                   .arg(families.size() == 1 ? QStringLiteral("family") : QStringLiteral("families"))
                                   .arg(names.join(QStringLiteral(", "))));
        m_fromPopmap->setChecked(true);
    } catch (const std::exception& e) {
        m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(e)));
    }
}

void VcfFamilyBox::SetChoosable(bool choosable) {
    m_ticked->setEnabled(choosable);
    m_fromPopmap->setEnabled(choosable);
    m_popmapButton->setEnabled(choosable);
}

void VcfFamilyBox::ShowFamilySource() {
    const bool ticked = m_ticked->isChecked();
    m_sampleView->setEnabled(ticked && !m_import.IsRunning());
    m_name->setEnabled(ticked && !m_import.IsRunning());
}

} // namespace quillmar
