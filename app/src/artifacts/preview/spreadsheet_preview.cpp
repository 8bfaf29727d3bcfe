/*
 * Reduces a workbook to a small JSON document. The archive is checked before the workbook in it is
 * opened, then each worksheet within the limits is read through callbacks into a `SheetPreview`,
 * which keeps the cells near the top left of the sheet's range. One byte budget passes by
 * reference through all sheets, so a sheet full of text leaves less for those after it.
 */
#include "artifacts/preview/spreadsheet_preview.h"

#include "artifacts/checks/workbook_archive.h"
#include "formats/workbook/workbook.h"
#include "util/json.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t MAX_SHEETS = 5;
constexpr int64_t MAX_ROWS = 500;
constexpr int64_t MAX_COLUMNS = 80;
constexpr size_t MAX_CELL_BYTES = 8 << 10;
constexpr size_t MAX_TOTAL_BYTES = 2 << 20;
constexpr std::string_view ELLIPSIS = "…";

class SheetPreview {
 public:
  // `budget` is what is left of the bytes of text that all sheets share.
  explicit SheetPreview(size_t& budget) : budget_(budget) {}

  // Must come before the first cell, since `place` counts from this origin. Rows 0 to 499 differ
  // by 499 and fit; rows 0 to 500 mark the sheet as truncated.
  void set_range(const CellRange& range) {
    origin_ = range.first;
    if (range.last.row - origin_.row >= MAX_ROWS || range.last.column - origin_.column >= MAX_COLUMNS)
      truncated_ = true;
  }

  // Answers whether to read on.
  bool add(const Cell& cell) {
    // Cells without text count too. The cell that reaches MAX_SHEET_CELLS is still placed, but
    // ends the reading and marks the sheet truncated, even if it was the last.
    if ((!cell.text || place(cell.position, *cell.text)) && ++cells_read_ < MAX_SHEET_CELLS) return true;
    truncated_ = true;
    return false;
  }

  OrderedJson to_json(const std::string& name) const {
    OrderedJson json{{"name", name}, {"rows", nullptr}, {"truncated", truncated_}};
    json["rows"] = rows_;
    return json;
  }

 private:
  // False once the budget is used up.
  bool place(CellPosition position, std::string_view text) {
    const int64_t row = position.row - origin_.row;
    const int64_t column = position.column - origin_.column;
    // A cell outside the window is dropped but reading goes on, since a later one may fit: after
    // column 80 of one row comes column 0 of the next.
    if (row < 0 || row >= MAX_ROWS || column < 0 || column >= MAX_COLUMNS) {
      truncated_ = true;
      return true;
    }
    if (budget_ == 0) return false;

    // Rows grow only as far as their last kept cell, so they differ in length. A first cell at row
    // 2, column 3 leaves two empty rows above it and three empty texts before it.
    if (row >= std::ssize(rows_)) rows_.resize(row + 1);
    if (column >= std::ssize(rows_[row])) rows_[row].resize(column + 1);
    rows_[row][column] = fit(text);
    budget_ -= rows_[row][column].size();
    return true;
  }

  // Never gives more than the remaining budget, or the subtraction in `place` would wrap around.
  // With 8192 bytes of room, a text of 10,000 is cut to at most 8189 plus the three bytes of the
  // ellipsis.
  std::string fit(std::string_view text) {
    const size_t room = std::min(budget_, MAX_CELL_BYTES);
    if (text.size() <= room) return std::string(text);
    truncated_ = true;
    return room < ELLIPSIS.size() ? "" : fmt::format("{}{}", first_bytes(text, room - ELLIPSIS.size()), ELLIPSIS);
  }

  size_t& budget_;
  CellPosition origin_;
  size_t cells_read_ = 0;
  std::vector<std::vector<std::string>> rows_;
  bool truncated_ = false;
};

OrderedJson preview_sheet(const Workbook& workbook, const Workbook::Sheet& sheet, size_t& budget) {
  SheetPreview preview(budget);
  with_context(fmt::format("could not read worksheet {}", sheet.name), [&] {
    workbook.read(sheet, {.on_range = std::bind_front(&SheetPreview::set_range, &preview),
                          .on_cell = std::bind_front(&SheetPreview::add, &preview)});
  });
  return preview.to_json(sheet.name);
}

}  // namespace

std::string spreadsheet_preview(std::string_view workbook_bytes) {
  const ZipArchive archive = with_context("invalid Excel workbook", [&] { return ZipArchive(workbook_bytes); });
  validate_spreadsheet_archive(archive);
  const Workbook workbook = with_context("could not open Excel workbook", [&] { return Workbook(archive); });

  OrderedJson sheets = OrderedJson::array();
  size_t sheet_count = 0;
  size_t budget = MAX_TOTAL_BYTES;
  for (const Workbook::Sheet& sheet : workbook.sheets()) {
    if (!sheet.is_worksheet) continue;
    // The count rises before the limits are tested, so it covers worksheets that are left out:
    // seven give five previews at most, a count of 7 and `truncated` true.
    if (++sheet_count <= MAX_SHEETS && budget > 0) sheets.push_back(preview_sheet(workbook, sheet, budget));
  }

  // The cells go in last, because an ordered object copies its members each time it grows.
  OrderedJson document{{"sheets", nullptr}, {"sheet_count", sheet_count}, {"truncated", sheets.size() < sheet_count}};
  document["sheets"] = std::move(sheets);
  return to_json_text(document);
}

}  // namespace vemra
