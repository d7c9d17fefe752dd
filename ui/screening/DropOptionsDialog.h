// SPDX-License-Identifier: GPL-2.0-or-later
// The dialog of map-ready files: what the written files leave out, each choice with what it does.
#pragma once

#include "core/screening/DropOptions.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;

namespace quillmar {

// "Map-ready files": the choices of what the files a run writes leave out (DropOptions), each with a line that
// says what it does and why a geneticist would leave it out: the individuals the report's checks flag or names
// given, loci over a missing share, below a segregation p, with invalid codes, and all but one locus of each bin
// of identical loci. Nothing is left out unless ticked. The window remembers the choices.
class DropOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DropOptionsDialog(QWidget* parent = nullptr);

    void SetOptions(const DropOptions& drops);
    DropOptions Options() const;

    // The individuals' names typed, as DropOptions holds them: separated by commas, blanks around them dropped.
    static std::vector<std::string> NamesTyped(const QString& text);

private:
    QCheckBox* m_flagged;
    QLineEdit* m_named;
    QCheckBox* m_missing;
    QDoubleSpinBox* m_missingShare;
    QCheckBox* m_distorted;
    QDoubleSpinBox* m_distortedP;
    QCheckBox* m_invalid;
    QCheckBox* m_binned;
};

} // namespace quillmar
