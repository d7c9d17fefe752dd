// SPDX-License-Identifier: GPL-2.0-or-later
// A master file for the window's tests of the checks of individuals and identical loci.
#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace quillmar::test {

// A population for the checks of individuals: 12 offspring of 80 loci (40 <lmxll>, 40 <nnxnp>) with scrambled
// genotypes (the first six spelling each locus's number), then a self of the female (no np at any <nnxnp> locus, her
// two alleles at the <lmxll> ones) and a duplicate of the second offspring; L2 repeats L1 and N2 repeats N1, so that
// each file has a bin of two.
inline QByteArray PlantedPopulation() {
    QByteArray out = "name = pop-plant\r\nnind = 14\r\npopt = CP\r\n";
    for (std::uint32_t locus = 0; locus < 80; ++locus) {
        const bool female = locus < 40;
        // The second locus of each type is the first one's copy.
        const std::uint32_t source = locus == 1 ? 0 : locus == 41 ? 40 : locus;
        out += (female ? "L" : "N") + QByteArray::number(female ? locus + 1 : locus - 39) +
               (female ? " <lmxll>" : " <nnxnp>");
        QList<QByteArray> codes;
        for (std::uint32_t g = 0; g < 12; ++g) {
            // The first six spell the locus's number, so that no two loci are alike but the copies.
            std::uint32_t h = (source * 2654435761u) ^ (g * 40503u);
            h = (h ^ (h >> 13)) * 1274126177u;
            const bool het = g < 6 ? ((source % 40) >> g & 1) != 0 : ((h >> 16) & 1) != 0;
            codes << (female ? (het ? "lm" : "ll") : (het ? "np" : "nn"));
        }
        codes << (female ? QByteArray(source % 3 == 0 ? "ll" : source % 3 == 1 ? "lm" : "mm") : QByteArray("nn"));
        codes << codes[1];
        for (const QByteArray& c : codes)
            out += " " + c;
        out += "\r\n";
    }
    return out;
}

} // namespace quillmar::test
