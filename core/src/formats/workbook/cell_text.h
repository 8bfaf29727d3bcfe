// From what a sheet stores for a cell to what a person reads in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/workbook/number_formats.h"
#include "formats/xml.h"

namespace vemra {

// What the cells of all sheets refer to.
struct CellTables {
  std::vector<std::string> shared_strings;
  std::vector<NumberKind> style_kinds;
  bool counts_from_1904 = false;
};

struct StoredCell {
  // "s" for a shared string, "b" for a boolean, "n" for a number, and so on.
  std::string type;
  size_t style = 0;
  std::string value;
};

// A view into `tables`, or into `cell`, whose value this may rewrite. Fails for a shared string that does not exist.
std::optional<std::string_view> cell_text(StoredCell& cell, const CellTables& tables);

// Joins the runs of a shared or inline string, less the phonetic ones.
class StringCollector {
 public:
  void add(const XmlEvent& event);
  // The string so far. The next one begins.
  std::string take();

 private:
  std::string text_;
  bool in_text_ = false;
  bool in_phonetic_run_ = false;
};

}  // namespace vemra
