// SPDX-License-Identifier: GPL-2.0-or-later
// The rows of a report table: filtered and sorted item numbers.
#include "ui/report/RowOrder.h"

#include <algorithm>

namespace quillmar {

void RowOrder::Reset(std::size_t items, const std::function<bool(std::size_t)>& keep) {
    m_items.clear();
    if (!keep)
        m_items.reserve(items);
    for (std::size_t i = 0; i < items; ++i)
        if (!keep || keep(i))
            m_items.push_back(static_cast<std::uint32_t>(i));
}

void RowOrder::Sort(const std::function<bool(std::size_t, std::size_t)>& less, Qt::SortOrder order,
                    const std::function<bool(std::size_t)>& last) {
    // From item order, so that equal items come in item order however the rows were sorted before.
    std::sort(m_items.begin(), m_items.end());
    auto end = m_items.end();
    if (last)
        end = std::stable_partition(m_items.begin(), m_items.end(), [&](std::uint32_t i) { return !last(i); });
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_items.begin(), end, [&](std::uint32_t a, std::uint32_t b) { return less(a, b); });
    else
        std::stable_sort(m_items.begin(), end, [&](std::uint32_t a, std::uint32_t b) { return less(b, a); });
}

int RowOrder::RowOf(std::size_t item) const {
    const auto at = std::find(m_items.begin(), m_items.end(), static_cast<std::uint32_t>(item));
    return at == m_items.end() ? -1 : static_cast<int>(at - m_items.begin());
}

} // namespace quillmar
