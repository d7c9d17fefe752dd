// SPDX-License-Identifier: GPL-2.0-or-later
// The import dialog's panel of choices, built from the core's table of the import's options.
#include "ui/vcf/VcfOptionsPanel.h"

#include "core/formats/FileFormat.h"
#include "core/vcf/VcfOptions.h"
#include "ui/vcf/Utf8Text.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace quillmar {

namespace {

// "min-dp" for "--min-dp": the object name of its field and its key among the choices.
QString KeyOf(const VcfOption& option) {
    // Cuts exactly two characters, so each flag in the core's table has to begin with its two
    // dashes. SaveChoices and ApplyChoices both take their keys from here: renaming a flag makes
    // choices remembered under the old name go unrecognised.
    return FromUtf8(option.flag.substr(2));
}

} // namespace

// The choices of the core's table, in its groups and order: each with its default shown (the value that
// turns a filter off reads "off") and what it does in its tooltip.
VcfOptionsPanel::VcfOptionsPanel(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QGroupBox* box = nullptr;
    QFormLayout* form = nullptr;
    for (const VcfOption& option : kVcfOptions) {
        const QString group = FromUtf8(option.group);
        // A new box starts whenever the group differs from that of the option before, so a group's
        // options have to stand next to each other in the table; a group that came back later
        // would get a second box with the same title.
        if (box == nullptr || box->title() != group) {
            box = new QGroupBox(group, this);
            form = new QFormLayout(box);
            column->addWidget(box);
        }
        const QString label = FromUtf8(option.label);
        const QString help = QString::fromStdString(VcfOptionHelpLine(option));
        // Holds the address of the table's own entry, which is why the loop takes the option by
        // reference: m_fields goes on using it after the loop has ended.
        OptionField field{&option, nullptr, nullptr};
        switch (option.kind) {
        case VcfValueKind::Count:
        case VcfValueKind::PositiveCount: {
            auto* spin = new QSpinBox(box);
            spin->setRange(0, 1000000);
            // Qt shows this text in place of the number at the spin box's minimum, which is also
            // where the field starts: 0 reads "off", 5 reads "5". Another minimum would move the
            // text to another number.
            spin->setSpecialValueText(option.kind == VcfValueKind::Count ? QStringLiteral("off")
                                                                         : QStringLiteral("every replicate called"));
            spin->setToolTip(help + QStringLiteral(" (") + FromUtf8(option.flag) + QStringLiteral("; default: ") +
                             spin->specialValueText() + u')');
            field.value = spin;
            form->addRow(label + u':', spin);
            break;
        }
        case VcfValueKind::Quality: {
            auto* spin = new QDoubleSpinBox(box);
            spin->setRange(0, 1000000);
            // One decimal is kept: a remembered 30.26 is rounded to 30.3 when ApplyChoices sets
            // it.
            spin->setDecimals(1);
            spin->setSpecialValueText(QStringLiteral("off"));
            spin->setToolTip(help + QStringLiteral(" (") + FromUtf8(option.flag) + QStringLiteral("; default: off)"));
            field.value = spin;
            form->addRow(label + u':', spin);
            break;
        }
        case VcfValueKind::Share: {
            // A share of 0 can be given like any other, so 0 cannot read "off" here and a tick box
            // tells given from not given. The 0.2 set below is where the field starts; it reaches
            // no request until the box is ticked.
            auto* given = new QCheckBox(label, box);
            given->setObjectName(KeyOf(option) + QStringLiteral("-given"));
            auto* spin = new QDoubleSpinBox(box);
            spin->setRange(0, 1);
            spin->setDecimals(2);
            spin->setSingleStep(0.05);
            spin->setValue(0.2);
            spin->setEnabled(false);
            const QString tip = help + QStringLiteral(" (") + FromUtf8(option.flag) + QStringLiteral("; default: off)");
            given->setToolTip(tip);
            spin->setToolTip(tip);
            // Qt emits toggled for a tick set by ApplyChoices too, but not for the initial state,
            // which is why the field is disabled by hand above.
            connect(given, &QCheckBox::toggled, spin, &QWidget::setEnabled);
            field.given = given;
            field.value = spin;
            form->addRow(given, spin);
            break;
        }
        case VcfValueKind::Flag: {
            auto* check = new QCheckBox(label, box);
            check->setToolTip(help + QStringLiteral(" (") + FromUtf8(option.flag) + QStringLiteral("; default: off)"));
            field.value = check;
            form->addRow(check);
            // SetOutputFormat uses this label without a null check and casts the option's widget
            // to QCheckBox, so the option with this choice has to stay in the table, and stay a
            // flag.
            if (option.choice == VcfChoice::PhaseTokens) {
                m_phaseNote = new QLabel(box);
                m_phaseNote->setObjectName(QStringLiteral("phaseNote"));
                m_phaseNote->setWordWrap(true);
                m_phaseNote->hide();
                form->addRow(m_phaseNote);
            }
            break;
        }
        }
        // Dereferenced for every option, so a case added to the switch has to set field.value.
        field.value->setObjectName(KeyOf(option));
        m_fields.push_back(field);
    }
    if (form != nullptr) {
        // The box goes into the last group, where box and form still point. It is no option of the
        // table, so it is kept out of m_fields and ApplyTo does not pass it on; callers ask
        // WritesDropped.
        m_dropped = new QCheckBox(QStringLiteral("Table of &dropped sites"), box);
        m_dropped->setObjectName(QStringLiteral("dropped"));
        m_dropped->setToolTip(
            QStringLiteral("Also writes one row per dropped site with its reason (population, marker, "
                           "chrom, pos, reason) to a tab-separated file, asked for after the "
                           "master file (--dropped; default: off)"));
        form->addRow(m_dropped);
    }
    column->addStretch(1);
}

void VcfOptionsPanel::ApplyTo(VcfImportRequest& request) const {
    for (const OptionField& field : m_fields) {
        // Stays empty for a share whose box is not ticked; a flag becomes 1 or 0. With 0.20 in the
        // field, a share passes 0.2 when ticked and no value when not.
        std::optional<double> value;
        if (auto* spin = qobject_cast<QSpinBox*>(field.value))
            value = spin->value();
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(field.value)) {
            if (field.given == nullptr || field.given->isChecked())
                value = real->value();
        } else if (auto* check = qobject_cast<QCheckBox*>(field.value))
            value = check->isChecked() ? 1 : 0;
        SetVcfOptionValue(request, *field.option, value);
    }
}

bool VcfOptionsPanel::WritesDropped() const {
    return m_dropped->isChecked();
}

void VcfOptionsPanel::SetOutputFormat(OutputFormat format) {
    const bool needed = FormatNeedsPhaseTokens(format);
    // Ticks but does not untick: going on to a format that needs no phase tokens hides the note
    // and leaves the tick as it was.
    for (const OptionField& field : m_fields)
        if (field.option->choice == VcfChoice::PhaseTokens && needed)
            static_cast<QCheckBox*>(field.value)->setChecked(true);
    m_phaseNote->setText(needed ? QStringLiteral("Ticked for the output format %1 (File > Output format), whose "
                                                 "program reads no locus without one.")
                                      .arg(FromUtf8(FormatName(format)))
                                : QString());
    m_phaseNote->setVisible(needed);
}

void VcfOptionsPanel::SaveChoices(QVariantMap& choices) const {
    for (const OptionField& field : m_fields) {
        const QString key = KeyOf(*field.option);
        if (auto* spin = qobject_cast<QSpinBox*>(field.value))
            choices.insert(key, spin->value());
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(field.value)) {
            // An unticked share gets no key, which ApplyChoices reads as "not given". The map is
            // not cleared first, so it should not come in with a share's key from an earlier save.
            if (field.given == nullptr || field.given->isChecked())
                choices.insert(key, real->value());
        } else if (auto* check = qobject_cast<QCheckBox*>(field.value))
            choices.insert(key, check->isChecked());
    }
    choices.insert(QStringLiteral("dropped"), m_dropped->isChecked());
}

void VcfOptionsPanel::ApplyChoices(const QVariantMap& choices) {
    for (const OptionField& field : m_fields) {
        const QVariant value = choices.value(KeyOf(*field.option));
        // Comes before the check for a missing value, so that a missing share is unticked. The
        // other options keep what their field shows when their key is missing.
        if (field.given != nullptr)
            field.given->setChecked(value.isValid());
        if (!value.isValid())
            continue;
        // The spin boxes clamp what they are given to their range, so a remembered count of -3
        // becomes 0, which shows the field's special text.
        if (auto* spin = qobject_cast<QSpinBox*>(field.value))
            spin->setValue(value.toInt());
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(field.value))
            real->setValue(value.toDouble());
        else if (auto* check = qobject_cast<QCheckBox*>(field.value))
            check->setChecked(value.toBool());
    }
    m_dropped->setChecked(choices.value(QStringLiteral("dropped")).toBool());
}

} // namespace quillmar
