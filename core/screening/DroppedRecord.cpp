// SPDX-License-Identifier: GPL-2.0-or-later
// The rows of the record of what was left out, written as tab-separated text.
#include "core/screening/DroppedRecord.h"

#include "core/report/TableText.h"
#include "core/run/OutputNaming.h"

namespace quillmar {

// Renders what was left out of a population as tab-separated rows under a fixed header. Only
// position ties a value to its column, so the header and the rows must keep the same six columns
// in the same order.
std::string_view DroppedRecordHeader() {
    return "population\tfile\twhat\tname\treason\tfigure\n";
}

void AppendDroppedRows(std::string& out, std::string_view baseName, const PopulationDrops& drops) {
    for (const PopulationDrops::Row& row : drops.rows) {
        AppendTableField(out, baseName);
        out.push_back('\t');
        // Values of row.file other than kEveryFile are cast to PopulationFile, so they must be
        // valid ones.
        if (row.file == PopulationDrops::Row::kEveryFile)
            out.append("all");
        else
            AppendTableField(out, FileNameOf(baseName, static_cast<PopulationFile>(row.file)));
        out.push_back('\t');
        out.append(row.individual ? "individual" : "locus");
        out.push_back('\t');
        AppendTableField(out, row.name);
        out.push_back('\t');
        out.append(row.reason);
        out.push_back('\t');
        AppendTableField(out, row.figure);
        out.push_back('\n');
    }
}

} // namespace quillmar
