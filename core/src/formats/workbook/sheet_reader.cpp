/*
 * Turns the XML events of one worksheet into calls on a visitor. `read_sheet` feeds the events to
 * a `SheetReader`, which keeps the current position and the cell being built from one event to the
 * next. The start of a row or cell moves the position, what stands inside a cell fills in its
 * value, and its end tag hands the finished text to the visitor, whose answer decides whether
 * reading goes on.
 */
#include "formats/workbook/sheet_reader.h"

#include "util/text.h"

namespace vemra {
namespace {

// A fourth letter is left to `parse_row`, which refuses it as no number, so `column` cannot pass
// 18278, the value of "ZZZ".
constexpr size_t MAX_COLUMN_LETTERS = 3;

std::optional<int64_t> parse_row(std::string_view number) {
  const auto row = parse_number<uint32_t>(number);
  // An empty optional compares as less than 0, so a failed parse and row 0 both give nothing.
  return row > 0u ? std::optional<int64_t>(*row - 1) : std::nullopt;
}

// For a reference such as "B3".
std::optional<CellPosition> parse_position(std::string_view reference) {
  // Letters are digits from 1 to 26 with no zero, and `| 0x20` lets capitals count like small
  // letters. "AB" gives 1 * 26 + 2 = 28, which is returned as column 27.
  int64_t column = 0;
  size_t letters = 0;
  for (; letters < std::min(reference.size(), MAX_COLUMN_LETTERS) && is_ascii_letter(reference[letters]); ++letters)
    column = column * 26 + (reference[letters] | 0x20) - 'a' + 1;
  const auto row = parse_row(reference.substr(letters));
  if (letters == 0 || !row) return std::nullopt;
  return CellPosition{*row, column - 1};
}

// For "B2:H40", or "B2" alone.
std::optional<CellRange> parse_range(std::string_view reference) {
  const auto [from, to] = split_once(reference, ":").value_or(std::pair(reference, reference));
  const auto first = parse_position(from);
  const auto last = parse_position(to);
  if (!first || !last) return std::nullopt;
  return CellRange{*first, *last};
}

// For rows and cells, where a bad reference ends the reading. A bad declared range is merely
// passed over.
template <typename Parse>
auto required_reference(std::string_view reference, Parse parse) {
  if (const auto parsed = parse(reference)) return *parsed;
  throw Error("invalid reference {}", in_quotes(truncate_chars(reference, 20)));
}

class SheetReader {
 public:
  SheetReader(const CellTables& tables, const SheetVisitor& visitor) : tables_(tables), visitor_(visitor) {}

  bool visit(const XmlEvent& event) {
    if (event.name == "sheetData") in_data_ = event.kind == XmlEvent::Kind::Start;
    if (!in_data_) {
      if (event.starts("dimension")) declare_range(event);
    } else if (event.starts("row")) {
      begin_row(event);
    } else if (event.starts("c")) {
      begin_cell(event);
    } else if (event.ends("c")) {
      return finish_cell();
    } else {
      collect_value(event);
    }
    return true;
  }

 private:
  void declare_range(const XmlEvent& dimension) const {
    if (const auto range = parse_range(dimension.attribute("ref").value_or(""))) visitor_.on_range(*range);
  }

  // A row or a cell without a reference follows the one before it.
  void begin_row(const XmlEvent& row) {
    const auto reference = row.attribute("r");
    // Column -1 lets a first cell without a reference land in column 0.
    position_ = {reference ? required_reference(*reference, parse_row) : position_.row + 1, -1};
  }

  void begin_cell(const XmlEvent& cell) {
    const auto reference = cell.attribute("r");
    // A cell's own reference sets the row too, whatever its row element said.
    position_ =
        reference ? required_reference(*reference, parse_position) : CellPosition{position_.row, position_.column + 1};
    cell_.type = cell.attribute("t").value_or("n");
    cell_.style = parse_number<size_t>(cell.attribute("s").value_or("")).value_or(0);
    cell_.value.clear();
  }

  void collect_value(const XmlEvent& event) {
    if (event.name == "v") in_value_ = event.kind == XmlEvent::Kind::Start;
    // Appended, because text and CDATA within one value come as separate events.
    if (in_value_) cell_.value += event.text;
    inline_string_.add(event);
    // Replaces the whole cell, so the type and style read from its start tag are dropped.
    if (event.ends("is")) cell_ = {.type = "inlineStr", .value = inline_string_.take()};
  }

  bool finish_cell() { return visitor_.on_cell({position_, cell_text(cell_, tables_)}); }

  const CellTables& tables_;
  const SheetVisitor& visitor_;
  bool in_data_ = false;
  bool in_value_ = false;
  CellPosition position_{-1, -1};
  StoredCell cell_;
  StringCollector inline_string_;
};

}  // namespace

void read_sheet(const ByteSource& part, const CellTables& tables, const SheetVisitor& visitor) {
  SheetReader reader(tables, visitor);
  read_xml(part, [&](const XmlEvent& event) { return reader.visit(event); });
}

}  // namespace vemra
