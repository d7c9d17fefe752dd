// SPDX-License-Identifier: GPL-2.0-or-later
// The dialog of map-ready files.
#include "ui/screening/DropOptionsDialog.h"

#include "ui/base/Ansi.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quillmar {

namespace {

// What a choice does, under it, in the dialog's own words.
QLabel* Explanation(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Without wrapping, each paragraph would ask for its whole length on one line and stretch the
    // dialog.
    label->setWordWrap(true);
    label->setIndent(24);
    return label;
}

} // namespace

// Builds the whole dialog with nothing ticked; SetOptions then loads a choice into the widgets and
// Options reads it back. The widgets themselves hold the state, with no DropOptions kept beside
// them. Everything made with new here gets a Qt parent, which deletes it, so there is no cleanup
// to write.
DropOptionsDialog::DropOptionsDialog(QWidget* parent)
    : QDialog(parent), m_flagged(new QCheckBox(QStringLiteral("Drop the individuals the checks &flag"), this)),
      m_named(new QLineEdit(this)), m_missing(new QCheckBox(QStringLiteral("Drop loci &missing more than"), this)),
      m_missingShare(new QDoubleSpinBox(this)),
      m_distorted(new QCheckBox(QStringLiteral("Drop loci &distorted below p ="), this)),
      m_distortedP(new QDoubleSpinBox(this)),
      m_invalid(new QCheckBox(QStringLiteral("Drop loci with &invalid codes"), this)),
      m_binned(new QCheckBox(QStringLiteral("Keep &one locus of each bin of identical loci"), this)) {
    // Object names let findChild reach the widgets without depending on their visible texts.
    setObjectName(QStringLiteral("DropOptionsDialog"));
    setWindowTitle(QStringLiteral("Map-ready files"));
    m_flagged->setObjectName(QStringLiteral("DropFlagged"));
    m_named->setObjectName(QStringLiteral("DropNamed"));
    m_missing->setObjectName(QStringLiteral("DropMissing"));
    m_missingShare->setObjectName(QStringLiteral("DropMissingShare"));
    m_distorted->setObjectName(QStringLiteral("DropDistorted"));
    m_distortedP->setObjectName(QStringLiteral("DropDistortedP"));
    m_invalid->setObjectName(QStringLiteral("DropInvalid"));
    m_binned->setObjectName(QStringLiteral("DropBinned"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Explanation(
        QStringLiteral("Leave out of the files what would spoil a map. Nothing is left out unless ticked. The "
                       "individuals go first, and the loci are judged on those that stay. Every individual and locus "
                       "left out is listed in the record (Save dropped as... in the population report), so that a "
                       "dropped marker can be placed back on the map later. F1 opens the help."),
        this));

    auto* individuals = new QGroupBox(QStringLiteral("Individuals"), this);
    auto* individualsLayout = new QGridLayout(individuals);
    individualsLayout->addWidget(m_flagged, 0, 0, 1, 2);
    individualsLayout->addWidget(
        Explanation(QStringLiteral("Selfs (heterozygous at hardly any of the loci of one parent: the other gave them "
                                   "nothing), off-types (many genotypes impossible in the cross: an outcross, a "
                                   "mix-up) and every duplicate but the one with the fewest missing genotypes. Their "
                                   "genotypes leave every locus line; NIND and the names section follow."),
                    individuals),
        1, 0, 1, 2);
    auto* namedLabel = new QLabel(QStringLiteral("Drop these &individuals:"), individuals);
    namedLabel->setBuddy(m_named);
    m_named->setPlaceholderText(QStringLiteral("P7, P12"));
    individualsLayout->addWidget(namedLabel, 2, 0);
    individualsLayout->addWidget(m_named, 2, 1);
    individualsLayout->addWidget(
        Explanation(QStringLiteral("Their names as the report gives them (from the population's names section, else "
                                   "\"individual 12\"), separated by commas, in every population that has them."),
                    individuals),
        3, 0, 1, 2);
    layout->addWidget(individuals);

    auto* loci = new QGroupBox(QStringLiteral("Loci"), this);
    auto* lociLayout = new QGridLayout(loci);
    // The box works in percent, while DropOptions holds a share from 0 to 1; SetOptions and
    // Options convert between the two. The range comes before the value because a spin box clamps
    // what it is given to its current range.
    m_missingShare->setRange(0, 100);
    m_missingShare->setDecimals(1);
    m_missingShare->setSuffix(QStringLiteral(" %"));
    m_missingShare->setValue(20);
    lociLayout->addWidget(m_missing, 0, 0);
    lociLayout->addWidget(m_missingShare, 0, 1);
    lociLayout->addWidget(Explanation(QStringLiteral("A locus with many missing genotypes was often scored from a weak "
                                                     "assay; the report counts those over 20%."),
                                      loci),
                          1, 0, 1, 2);
    m_distortedP->setRange(0, 1);
    // Must come before setValue: a QDoubleSpinBox rounds to its decimals, two by default, and
    // 0.001 would become 0. With six, the smallest limit above zero is 0.000001.
    m_distortedP->setDecimals(6);
    m_distortedP->setSingleStep(0.001);
    m_distortedP->setValue(0.001);
    lociLayout->addWidget(m_distorted, 2, 0);
    lociLayout->addWidget(m_distortedP, 2, 1);
    lociLayout->addWidget(Explanation(QStringLiteral("Segregation far from the ratio the type predicts: a genotyping "
                                                     "error or a wrong type, or true distortion, which affects "
                                                     "neighbouring loci together. Of 1,000 good loci about one falls "
                                                     "below 0.001 by chance."),
                                      loci),
                          3, 0, 1, 2);
    lociLayout->addWidget(m_invalid, 4, 0, 1, 2);
    lociLayout->addWidget(Explanation(QStringLiteral("Codes the locus's type does not know (mm in an <lmxll> locus): "
                                                     "a scoring error or a wrong type."),
                                      loci),
                          5, 0, 1, 2);
    lociLayout->addWidget(m_binned, 6, 0, 1, 2);
    lociLayout->addWidget(Explanation(QStringLiteral("In each file, of loci whose genotypes are the same for every "
                                                     "individual, the one with the fewest missing genotypes stays: the "
                                                     "others tell the map nothing more, and make it slower to build."),
                                      loci),
                          7, 0, 1, 2);
    // The column of the check boxes takes the spare width, so the spin boxes stay at the right
    // edge.
    lociLayout->setColumnStretch(0, 1);
    layout->addWidget(loci);

    // A limit is chosen only with its box ticked.
    m_missingShare->setEnabled(false);
    // Set by hand because toggled is emitted only on a change, and a new check box is already
    // unticked. From here on the connections below keep each limit in step with its box, also when
    // SetOptions ticks it.
    m_distortedP->setEnabled(false);
    connect(m_missing, &QCheckBox::toggled, m_missingShare, &QWidget::setEnabled);
    connect(m_distorted, &QCheckBox::toggled, m_distortedP, &QWidget::setEnabled);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Accepting only closes the dialog with its result; the choices stay in the widgets, where
    // Options() can still read them.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Comes last, since the height hint depends on the layouts being filled.
    resize(560, sizeHint().height());
}

// Takes the names apart at the commas, keeping their order and any repeats. "P7, , P12," gives
// "P7" and "P12": SkipEmptyParts drops the empty end, but the part holding only blanks is caught
// by the test after trimming. Empty text gives an empty list.
std::vector<std::string> DropOptionsDialog::NamesTyped(const QString& text) {
    std::vector<std::string> names;
    for (const QString& name : text.split(u',', Qt::SkipEmptyParts))
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
            names.push_back(trimmed.toStdString());
    return names;
}

// Overwrites each check box and the names, so nothing ticked earlier lingers. The names are joined
// by commas, the form NamesTyped takes apart again.
void DropOptionsDialog::SetOptions(const DropOptions& drops) {
    m_flagged->setChecked(drops.flagged);
    QStringList names;
    for (const std::string& name : drops.individuals)
        names << QString::fromStdString(name);
    m_named->setText(names.join(QStringLiteral(", ")));
    // An absent limit unticks the box but leaves the number in the disabled spin box, ready if the
    // user ticks it again.
    m_missing->setChecked(drops.missing.has_value());
    // A share of 0.125 is shown as 12.5 %.
    if (drops.missing)
        m_missingShare->setValue(*drops.missing * 100);
    m_distorted->setChecked(drops.distorted.has_value());
    // Unlike the missing share, p is shown on the scale it is stored in.
    if (drops.distorted)
        m_distortedP->setValue(*drops.distorted);
    m_invalid->setChecked(drops.invalid);
    m_binned->setChecked(drops.binned);
}

// Builds a fresh DropOptions from the widgets at each call and changes nothing in the dialog.
DropOptions DropOptionsDialog::Options() const {
    DropOptions drops;
    drops.flagged = m_flagged->isChecked();
    drops.individuals = NamesTyped(m_named->text());
    // The tick decides, not the number: with the box off the limit stays without a value, though
    // the spin box still shows one. Ticked at 20 %, it becomes 0.2.
    if (m_missing->isChecked())
        drops.missing = m_missingShare->value() / 100;
    // A ticked limit of 0 is still a limit with a value, distinct from none.
    if (m_distorted->isChecked())
        drops.distorted = m_distortedP->value();
    drops.invalid = m_invalid->isChecked();
    drops.binned = m_binned->isChecked();
    return drops;
}

} // namespace quillmar
