// SPDX-License-Identifier: GPL-2.0-or-later
// The record of what a run's files left out, for R or a spreadsheet.
#pragma once

#include "core/files/TableFile.h"
#include "core/screening/PopulationDrops.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// The header line of the record, with its line end. Columns: population, file (the file a locus left, or "all"
// for an individual and for a locus left out of every file it is in), what ("individual" or "locus"), name (as
// the report names an individual, as the master writes a locus), reason ("named", "self of the female", "self
// of the male", "off-type", "duplicate", "invalid codes", "missing", "distorted", "binned") and figure (the
// share, count or p behind the reason; for a duplicate the individual kept, for a binned locus its bin's
// representative).
std::string_view DroppedRecordHeader();

// Appends the rows of a population's drops; `baseName` names its files.
void AppendDroppedRows(std::string& out, std::string_view baseName, const PopulationDrops& drops);

// The record written safely (see OutputFile): the header, each population's rows as it is reported, the file
// put in place by Commit().
class DroppedRecordFile : public TableFile {
public:
    explicit DroppedRecordFile(const std::filesystem::path& path) : TableFile(path, DroppedRecordHeader()) {}
    void Add(std::string_view baseName, const PopulationDrops& drops) {
        AddRows([&](std::string& out) { AppendDroppedRows(out, baseName, drops); });
    }
};

} // namespace quillmar
