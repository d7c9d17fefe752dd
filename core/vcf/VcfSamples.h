// SPDX-License-Identifier: GPL-2.0-or-later
// A VCF's samples under each of their names: as the file holds them, as they are shown, as the master writes them.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// The samples of a VCF. A sample's name is held as the VCF's bytes; it is shown, listed and typed in UTF-8 (a
// name that is not UTF-8 read as Windows-1252, as a master file's population names are), and a sample is
// found under either form, so that the window, which lists the shown names, and the command line, where the
// bytes may be typed, agree; the master file writes it as an individual's name (see IndividualName).
class VcfSamples {
public:
    VcfSamples() = default;
    explicit VcfSamples(std::vector<std::string> raw);

    std::size_t Count() const { return m_raw.size(); }
    // The sample named `name`, as the VCF holds it or as it is shown; nothing when there is none.
    std::optional<std::size_t> Find(std::string_view name) const;
    const std::string& Shown(std::size_t i) const { return m_shown[i]; }
    const std::string& Raw(std::size_t i) const { return m_raw[i]; }
    const std::string& InMaster(std::size_t i) const { return m_master[i]; }
    const std::vector<std::string>& ShownNames() const { return m_shown; }

private:
    std::vector<std::string> m_raw;
    std::vector<std::string> m_shown;
    std::vector<std::string> m_master;
    std::map<std::string, std::size_t, std::less<>> m_index;
};

} // namespace quillmar
