// SPDX-License-Identifier: GPL-2.0-or-later
// Makes the output format of each name.
#include "core/formats/FileFormat.h"

#include "core/formats/FormatWriter.h"
#include "core/formats/JoinmapFormat.h"

namespace quillmar {

std::unique_ptr<FileFormat> MakeFileFormat(OutputFormat format) {
    switch (format) {
    case OutputFormat::Rqtl:
    case OutputFormat::Crosslink:
        return std::make_unique<FormatWriter>(format);
    case OutputFormat::Joinmap:
        break;
    }
    return std::make_unique<JoinmapFormat>();
}

} // namespace quillmar
