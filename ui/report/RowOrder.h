// SPDX-License-Identifier: GPL-2.0-or-later
// The order in which a table of the report shows its items: the items a filter keeps, sorted by a column.
#pragma once

#include <Qt>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quillmar {

// The rows of a table over items numbered 0 to n - 1 (loci, individuals): which item each row shows, after a
// filter and a sort. The items stay where they are; a million rows cost 4 bytes each, and a sort compares the
// items' own figures, not the texts of their cells.
class RowOrder {
public:
    // Every item that `keep` keeps (all when it is empty), in item order.
    void Reset(std::size_t items, const std::function<bool(std::size_t)>& keep = {});
    // Sorts the rows by `less`, stably, so that equal items stay in item order; descending reverses the order
    // of unequal items only. `last` items (an untested locus) go last whichever the order.
    void Sort(const std::function<bool(std::size_t, std::size_t)>& less, Qt::SortOrder order,
              const std::function<bool(std::size_t)>& last = {});

    int Rows() const { return static_cast<int>(m_items.size()); }
    std::size_t ItemAt(int row) const { return m_items[static_cast<std::size_t>(row)]; }
    // The row that shows `item`; -1 when the filter left it out.
    int RowOf(std::size_t item) const;

private:
    std::vector<std::uint32_t> m_items;
};

} // namespace quillmar
