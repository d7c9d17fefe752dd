// SPDX-License-Identifier: GPL-2.0-or-later
// The words of the drops chosen.
#include "ui/screening/DropsText.h"

#include "core/report/FigureText.h"
#include "ui/base/Ansi.h"

#include <QStringList>

namespace quillmar {

// Builds one line that tells the user what the written files will leave out. The drops of loci and
// of individuals are gathered in two lists, and an empty list adds nothing, so no drops at all
// gives an empty string. A missing share or segregation p is listed when one is set, whatever its
// value.
QString DropsText(const DropOptions& drops) {
    QStringList loci;
    if (drops.missing)
        loci << QStringLiteral("over %1 missing").arg(QString::fromStdString(PercentText(*drops.missing)));
    if (drops.distorted)
        loci << QStringLiteral("below p = %1").arg(QString::fromStdString(SignificantText(*drops.distorted, 2)));
    if (drops.invalid)
        loci << QStringLiteral("with invalid codes");
    if (drops.binned)
        loci << QStringLiteral("all but one of each bin of identical loci");
    QStringList individuals;
    if (drops.flagged)
        individuals << QStringLiteral("the individuals the checks flag (selfs, off-types, duplicates)");
    if (!drops.individuals.empty()) {
        QStringList names;
        for (const std::string& name : drops.individuals)
            names << FromAnsi(name);
        individuals
            << QStringLiteral("%1 named (%2)").arg(drops.individuals.size()).arg(names.join(QStringLiteral(", ")));
    }
    QStringList parts;
    if (!loci.isEmpty()) {
        // The last entry is taken off so that "and" can join it: three entries read "a, b and c",
        // two "a and b", and a single one stands alone.
        const QString last = loci.takeLast();
        parts << QStringLiteral("loci ") +
                     (loci.isEmpty() ? last : loci.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
    }
    if (!individuals.isEmpty())
        parts << individuals.join(QStringLiteral(" and "));
    return parts.join(QStringLiteral("; "));
}

} // namespace quillmar
