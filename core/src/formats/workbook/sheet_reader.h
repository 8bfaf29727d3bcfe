#pragma once

#include "formats/workbook/workbook.h"

namespace vemra {

// Streams the cells of one worksheet part.
void read_sheet(const ByteSource& part, const CellTables& tables, const SheetVisitor& visitor);

}  // namespace vemra
