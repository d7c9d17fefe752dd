// SPDX-License-Identifier: GPL-2.0-or-later
// The table of one population's loci.
#include "ui/report/LocusTableModel.h"

#include "core/report/PopulationDetails.h"
#include "core/run/OutputNaming.h"
#include "core/screening/ScreenResult.h"
#include "ui/base/Ansi.h"
#include "ui/report/ReportText.h"

#include <QStringList>
#include <algorithm>

#include <cmath>
#include <limits>
#include <utility>

namespace quillmar {

namespace {

// A file by the letter its name ends in: "A", "F", "M".
QString FileLetter(std::size_t file) {
    // With an empty base name the file's name begins with its letter, so the first character is
    // enough.
    const std::string name = FileNameOf("", kPopulationFiles[file]);
    return QString::fromLatin1(name.data(), 1);
}

// The one test of distortion here: the count, the filter, the sort and the cell's text all use it,
// so they cannot disagree.
bool Distorted(const PopulationDetails& d, std::size_t locus) {
    return (d.Flags(locus) & kLocusDistorted01) != 0;
}

// How many of the longest names a view measures to fit the name column.
constexpr std::size_t kNamesMeasured = 32;

} // namespace

LocusTableModel::LocusTableModel(QObject* parent) : ItemTableModel(parent) {}

// Takes a new population while m_sortColumn, m_sortOrder and m_distortedOnly stay, so Refill lists
// it the way the last one was listed. Everything changes between beginResetModel and
// endResetModel, so views drop their old indexes.
void LocusTableModel::SetDetails(std::shared_ptr<const PopulationDetails> details,
                                 std::shared_ptr<const ScreenResult> screen) {
    beginResetModel();
    m_details = std::move(details);
    // A screen is kept only along with details, so a non-null m_screen below means m_details can
    // be used.
    m_screen = m_details ? std::move(screen) : nullptr;
    for (std::size_t f = 0; f < m_representative.size(); ++f) {
        m_representative[f].clear();
        // An empty vector stands for a file without bins; readers must test for that before they
        // index by locus.
        if (!m_screen || !m_screen->bins[f].checked || m_screen->bins[f].members.empty())
            continue;
        // The list of members becomes one slot per locus, so a cell or a comparison finds its bin
        // by index. Members (5, 2) and (7, 2) put 2 in slots 5 and 7, and the other slots stay
        // kNotBinned.
        m_representative[f].assign(m_details->Loci(), kNotBinned);
        for (const auto& [locus, representative] : m_screen->bins[f].members)
            if (locus < m_representative[f].size())
                m_representative[f][locus] = representative;
    }
    // Counted over all loci rather than the rows, so the filter does not change it.
    m_distorted = 0;
    if (m_details)
        for (std::size_t i = 0; i < m_details->Loci(); ++i)
            m_distorted += Distorted(*m_details, i) ? 1 : 0;
    Refill();
    endResetModel();
}

void LocusTableModel::SetDistortedOnly(bool only) {
    // A reset would cost the views their selection for nothing.
    if (only == m_distortedOnly)
        return;
    beginResetModel();
    m_distortedOnly = only;
    Refill();
    endResetModel();
}

void LocusTableModel::Refill() {
    // Qt numbers rows with int, so the count is capped at the largest int. Without details it is
    // 0, and there is no locus for which the filter would need d.
    const std::size_t loci = m_details ? std::min<std::size_t>(m_details->Loci(), std::numeric_limits<int>::max()) : 0;
    const PopulationDetails* d = m_details.get();
    if (m_distortedOnly)
        m_rows.Reset(loci, [d](std::size_t i) { return Distorted(*d, i); });
    else
        m_rows.Reset(loci);
    // Reset chooses which loci are listed; the sort in force has to be applied to them again.
    SortRows();
}

void LocusTableModel::SortRows() {
    // A negative column means no sort was chosen, and then the order is ascending whatever
    // m_sortOrder says. The place column follows m_sortOrder.
    if (!m_details || m_sortColumn < 0 || m_sortColumn == kPlace) {
        // File order, or its reverse.
        m_rows.Sort([](std::size_t a, std::size_t b) { return a < b; },
                    m_sortColumn < 0 ? Qt::AscendingOrder : m_sortOrder);
        return;
    }
    const PopulationDetails& d = *m_details;
    switch (m_sortColumn) {
    case kName:
        m_rows.Sort([&d](std::size_t a, std::size_t b) { return d.LocusName(a) < d.LocusName(b); }, m_sortOrder);
        break;
    case kP: {
        // From the smallest p, the largest -log10 p; loci that were not tested last either way.
        const std::vector<float>& v = d.MinusLog10P();
        // A height of 3 (p = 0.001) comes before 1.3 (p about 0.05). Untested loci are NaN, which
        // compares false with everything and would give no consistent order, so the last argument
        // sets them apart.
        m_rows.Sort([&v](std::size_t a, std::size_t b) { return v[a] > v[b]; }, m_sortOrder,
                    [&v](std::size_t i) { return std::isnan(v[i]); });
        break;
    }
    case kBin:
        // By the locus kept (its bins together, in file order), the loci in no bin last either way.
        m_rows.Sort([this](std::size_t a, std::size_t b) { return BinKey(a) < BinKey(b); }, m_sortOrder,
                    [this](std::size_t i) { return BinKey(i).first == kNotBinned; });
        break;
    case kDistorted: {
        // The distorted loci first, each group from the smallest p.
        const std::vector<float>& v = d.MinusLog10P();
        m_rows.Sort(
            [&d, &v](std::size_t a, std::size_t b) {
                const bool da = Distorted(d, a), db = Distorted(d, b);
                return da != db ? da : v[a] > v[b];
            },
            m_sortOrder);
        break;
    }
    default:
        break;
    }
}

QStringList LocusTableModel::WidestTexts(int column) const {
    // The header is always the first text, which the bin column relies on when it skips it, and
    // the only one when no rows are listed.
    QStringList texts{headerData(column, Qt::Horizontal).toString()};
    if (!m_details || m_rows.Rows() == 0)
        return texts;
    const PopulationDetails& d = *m_details;
    switch (column) {
    case kName: {
        // The longest names in bytes, of which the widest is nearly always one.
        std::vector<std::pair<std::size_t, std::size_t>> longest; // (bytes, locus)
        // Only the listed rows are measured, so the column can narrow when the filter is on.
        for (int r = 0; r < m_rows.Rows(); ++r) {
            const std::size_t locus = m_rows.ItemAt(r);
            longest.emplace_back(d.LocusName(locus).size(), locus);
        }
        const std::size_t n = std::min(kNamesMeasured, longest.size());
        // Just the first n places need ordering; sorting every name of a large population would be
        // wasted work.
        std::partial_sort(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(n), longest.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < n; ++i)
            texts << NameInCell(d.LocusName(longest[i].second));
        break;
    }
    case kPlace:
        texts << Count(d.Loci());
        break;
    case kP: {
        // Every form a p takes: "p = 0.00012", "p = 1.2e-05" and that of the smallest p shown.
        const std::vector<float>& v = d.MinusLog10P();
        // NaN is never greater, so untested loci drop out by themselves.
        double largest = 0;
        for (int r = 0; r < m_rows.Rows(); ++r)
            if (const float x = v[m_rows.ItemAt(r)]; x > largest)
                largest = x;
        // The last text has the exponent of the smallest p but two digits that are sure to show: a
        // height of 7.3 is p = 5.0e-08, and floor(7.3) + 1 = 8 gives 1.2e-08. An infinite height
        // is shown as p = 0.
        texts << QStringLiteral("not tested") << PValue(0.00012) << PValue(1.2e-05)
              << PValue(std::isinf(largest) ? 0 : 1.2 * std::pow(10.0, -std::floor(largest) - 1));
        break;
    }
    case kDistorted:
        texts << QStringLiteral("distorted");
        break;
    case kBin: {
        // The representatives of the longest names, with every file's letter.
        const QStringList names = WidestTexts(kName);
        // Starts at 1 to pass over the name column's header, and takes at most seven names.
        for (qsizetype i = 1; i < names.size() && i < 8; ++i)
            texts << QStringList{FileLetter(0), FileLetter(1), FileLetter(2)}.join(QStringLiteral(", ")) +
                         QStringLiteral(": ") + names[i];
        break;
    }
    default:
        break;
    }
    return texts;
}

int LocusTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant LocusTableModel::data(const QModelIndex& index, int role) const {
    if (!m_details || !index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t locus = LocusAt(index.row());
    // Names and bins return no alignment and keep the view's default; the other columns are set to
    // the right.
    if (role == Qt::TextAlignmentRole)
        return index.column() == kName || index.column() == kBin ? QVariant()
                                                                 : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == kName) {
        // A name cut in its cell is shown whole (up to a screenful) on hover.
        const std::string_view name = m_details->LocusName(locus);
        // The ellipsis at the end is how a shortened name is recognised; a name that fits gets no
        // tooltip.
        return NameInCell(name).endsWith(QChar(0x2026)) ? FromAnsi(name.substr(0, 4096)) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return {};
    const float minusLog10P = m_details->MinusLog10P()[locus];
    switch (index.column()) {
    case kName:
        return NameInCell(m_details->LocusName(locus));
    case kPlace:
        return Count(locus + 1);
    case kP:
        // Tested before the conversion, as a NaN would pass through pow and reach PValue.
        if (std::isnan(minusLog10P))
            return QStringLiteral("not tested");
        return PValue(std::isinf(minusLog10P) ? 0 : std::pow(10.0, -double(minusLog10P)));
    case kDistorted:
        return Distorted(*m_details, locus) ? QStringLiteral("distorted") : QString();
    case kBin:
        return BinText(locus);
    default:
        return {};
    }
}

// The bin a locus sorts under is that of the first file that bins it: with locus 8 kept in file 1
// and locus 4 in file 2, the key is (1, 8). Each locus thus has one place in the order even when
// its files disagree.
std::pair<std::uint32_t, std::uint32_t> LocusTableModel::BinKey(std::size_t locus) const {
    for (std::size_t f = 0; f < m_representative.size(); ++f)
        if (!m_representative[f].empty() && m_representative[f][locus] != kNotBinned)
            return {static_cast<std::uint32_t>(f), m_representative[f][locus]};
    // No file has this index, so SortRows can tell a locus without a bin by the first number
    // alone.
    return {kNotBinned, kNotBinned};
}

// Files that keep the same locus share one part: if files 0 and 1 keep locus 5 and file 2 keeps
// locus 9, the text has two parts, the first with two letters. It is empty for a locus in no bin.
QString LocusTableModel::BinText(std::size_t locus) const {
    QStringList parts;
    // One slot per file, so m_representative may hold no more than three.
    std::array<bool, 3> done{};
    for (std::size_t f = 0; f < m_representative.size(); ++f) {
        if (done[f] || m_representative[f].empty() || m_representative[f][locus] == kNotBinned)
            continue;
        const std::uint32_t kept = m_representative[f][locus];
        QStringList files;
        for (std::size_t g = f; g < m_representative.size(); ++g)
            if (!m_representative[g].empty() && m_representative[g][locus] == kept) {
                files << FileLetter(g);
                // Keeps the outer loop from writing this file's part again when it gets there.
                done[g] = true;
            }
        parts << files.join(QStringLiteral(", ")) + QStringLiteral(": ") + NameInCell(m_details->LocusName(kept));
    }
    return parts.join(QStringLiteral("; "));
}

QVariant LocusTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers, and below the roles other than tooltip and text, are left to Qt's defaults.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case kName:
            return QStringLiteral("The locus's name; click to sort by name");
        case kPlace:
            return QStringLiteral("Its place among the population's loci (file order); click to sort by it");
        case kP:
            return QStringLiteral("The p of its segregation test; click to sort from the smallest p");
        case kDistorted:
            return QStringLiteral("Distorted at p < 0.01; click to list the distorted loci first");
        case kBin:
            return QStringLiteral("Where the locus's genotypes are the same as other loci's for every individual: the "
                                  "locus its bin keeps, in each file (A integrated, F female, M male); click to list "
                                  "each bin's loci together");
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kName:
        return QStringLiteral("Locus");
    case kPlace:
        return QStringLiteral("No.");
    case kP:
        return QStringLiteral("p");
    case kDistorted:
        return QStringLiteral("p < 0.01");
    case kBin:
        return QStringLiteral("Bin");
    default:
        return {};
    }
}

} // namespace quillmar
