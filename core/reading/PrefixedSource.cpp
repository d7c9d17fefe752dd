// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes taken ahead, then the source they came from.
#include "core/reading/PrefixedSource.h"

#include "core/base/SplitError.h"

#include <algorithm>
#include <cstring>

namespace quillmar {

std::size_t PrefixedSource::Read(char* buffer, std::size_t size) {
    if (m_pos == m_prefix.size()) {
        if (m_error)
            std::rethrow_exception(m_error);
        return m_source.Read(buffer, size);
    }
    // The rest of the prefix, and as much of the source as there is room for: a reader's first block is as
    // large as the ones after it.
    std::size_t n = std::min(size, m_prefix.size() - m_pos);
    std::memcpy(buffer, m_prefix.data() + m_pos, n);
    m_pos += n;
    if (m_pos == m_prefix.size()) {
        m_prefix = std::string();
        m_pos = 0;
        if (n < size && !m_error) {
            try {
                n += m_source.Read(buffer + n, size - n);
            } catch (const SplitError&) {
                m_error = std::current_exception(); // thrown at the next read, after these bytes
            }
        }
    }
    return n;
}

} // namespace quillmar
