// SPDX-License-Identifier: GPL-2.0-or-later
// How the report's table, plots and tips write names, counts, p-values and shares.
#include "ui/report/ReportText.h"

#include "core/report/FigureText.h"
#include "ui/base/Ansi.h"

namespace quillmar {

QString NameInCell(std::string_view bytes) {
    constexpr std::size_t kShownBytes = 64;
    if (bytes.size() <= kShownBytes)
        return FromAnsi(bytes);
    return FromAnsi(bytes.substr(0, kShownBytes)) + QChar(0x2026);
}

QString Count(std::size_t n) {
    return QString::number(static_cast<qulonglong>(n));
}

QString PValue(double p) {
    return QString::fromStdString(PValueText(p));
}

QString Percent(double share) {
    return QString::fromStdString(PercentText(share));
}

} // namespace quillmar
