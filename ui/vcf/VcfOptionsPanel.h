// SPDX-License-Identifier: GPL-2.0-or-later
// The import dialog's choices: the core's options of an import in their groups, each with its default shown.
#pragma once

#include "core/formats/OutputFormat.h"

#include <QVariantMap>
#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;

namespace quillmar {

struct VcfImportRequest;
struct VcfOption;

// The choices of an import, from the core's table of them (quillmar-vcf's options), in its groups and order:
// each with its default shown (the value that turns a filter off reads "off") and what it does, with the
// command line's option, in its tooltip; a share is given only when its box is ticked. Last, the choice to
// write the table of dropped sites.
class VcfOptionsPanel : public QWidget {
    Q_OBJECT
public:
    explicit VcfOptionsPanel(QWidget* parent);

    // The choices as they stand into `request`.
    void ApplyTo(VcfImportRequest& request) const;
    // True when the table of dropped sites is to be written.
    bool WritesDropped() const;
    // The output format the master file is split into next: one that reads no locus without a phase token
    // has the phase tokens ticked, and says so.
    void SetOutputFormat(OutputFormat format);

    // The choices (see VcfImportDialog::Choices): each option by its flag without the dashes, and "dropped".
    void SaveChoices(QVariantMap& choices) const;
    void ApplyChoices(const QVariantMap& choices);

private:
    // One option's widgets: its value and, for a share, the box that gives it.
    struct OptionField {
        const VcfOption* option;
        QWidget* value;
        QCheckBox* given; // shares only
    };

    std::vector<OptionField> m_fields;
    QCheckBox* m_dropped = nullptr;
    QLabel* m_phaseNote = nullptr;
};

} // namespace quillmar
