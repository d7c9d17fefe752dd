// SPDX-License-Identifier: GPL-2.0-or-later
// Fonts by the window design's family and pixel height.
#include "ui/base/Fonts.h"

namespace quillmar {

QFont DesignFont(const QString& family, int pixelHeight, bool bold) {
    QString face = family;
    if (family == QLatin1String("System") || family == QLatin1String("MS Sans Serif"))
        face = QStringLiteral("Arial");
    QFont font(face);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace quillmar
