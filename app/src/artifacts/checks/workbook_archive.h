#pragma once

#include "formats/zip.h"

namespace vemra {

// No more of a sheet is checked here or shown in a preview.
inline constexpr size_t MAX_SHEET_CELLS = 40'000;

// Bounds what reading the workbook can cost, and requires the parts that every workbook has, all well formed.
void validate_spreadsheet_archive(const ZipArchive& archive);

}  // namespace vemra
