#pragma once

#include <string>
#include <string_view>

namespace vemra {

// The top left corner of a workbook's first worksheets, as JSON text that stays small whatever the workbook holds:
//
//   {"sheets":[{"name":"A","rows":[["text"]],"truncated":false}],"sheet_count":1,"truncated":false}
std::string spreadsheet_preview(std::string_view workbook_bytes);

}  // namespace vemra
