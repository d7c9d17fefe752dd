// SPDX-License-Identifier: GPL-2.0-or-later
// A VCF's samples found by the bytes of their names or by their shown form.
#include "core/vcf/VcfSamples.h"

#include "core/base/Utf8Text.h"
#include "core/vcf/MasterNames.h"

namespace quillmar {

VcfSamples::VcfSamples(std::vector<std::string> raw) : m_raw(std::move(raw)) {
    for (std::size_t i = 0; i < m_raw.size(); ++i) {
        m_shown.push_back(AsUtf8Name(m_raw[i]));
        m_master.push_back(IndividualName(m_raw[i]));
        // A name as the file holds it goes before any other sample's shown form.
        m_index.emplace(m_raw[i], i);
    }
    for (std::size_t i = 0; i < m_raw.size(); ++i)
        m_index.emplace(m_shown[i], i);
}

std::optional<std::size_t> VcfSamples::Find(std::string_view name) const {
    const auto it = m_index.find(name);
    if (it == m_index.end())
        return std::nullopt;
    return it->second;
}

} // namespace quillmar
