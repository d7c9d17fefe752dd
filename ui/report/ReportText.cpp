// SPDX-License-Identifier: GPL-2.0-or-later
// How the report's table, plots and tips write names, counts, p-values and shares.
#include "ui/report/ReportText.h"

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

QString CountWithFirst(std::size_t n, const QString& first) {
    if (n == 0)
        return QStringLiteral("0");
    return QStringLiteral("%1 (first %2)").arg(Count(n), first);
}

QString PValue(double p) {
    return p > 0 ? QStringLiteral("p = %1").arg(QString::number(p, 'g', 2)) : QStringLiteral("p < 1e-308");
}

QString Percent(double share) {
    return QString::number(share * 100, 'g', 4) + u'%';
}

} // namespace quillmar
