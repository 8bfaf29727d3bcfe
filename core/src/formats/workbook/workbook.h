// Reads the cells of an Excel workbook (xlsx or xlsm) as texts, without keeping them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/workbook/cell_text.h"
#include "formats/zip.h"

namespace vemra {

// Counted from 0.
struct CellPosition {
  int64_t row = 0;
  int64_t column = 0;
};

struct CellRange {
  CellPosition first;
  CellPosition last;
};

struct Cell {
  CellPosition position;
  // Absent in a cell that has only a style, or a formula without a stored result. It lasts only during the visit.
  std::optional<std::string_view> text;
};

struct SheetVisitor {
  // The used range, if the sheet declares one.
  std::function<void(const CellRange&)> on_range = [](const CellRange&) {};
  // In the stored order. Answers whether to read on.
  std::function<bool(const Cell&)> on_cell = [](const Cell&) { return true; };
};

class Workbook {
 public:
  struct Sheet {
    std::string name;
    // Its entry in the archive.
    std::string part;
    // False for a chart, dialog or macro sheet.
    bool is_worksheet = false;
  };

  // Reads the list of sheets, the shared strings and the styles. The archive must outlive the workbook.
  explicit Workbook(const ZipArchive& archive);

  // In the workbook's order, hidden ones included.
  const std::vector<Sheet>& sheets() const { return sheets_; }
  void read(const Sheet& sheet, const SheetVisitor& visitor) const;

 private:
  const ZipArchive& archive_;
  std::vector<Sheet> sheets_;
  CellTables tables_;
};

}  // namespace vemra
