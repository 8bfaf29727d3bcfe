/*
 * One table ties each kind of file to its extensions and to the phrases that name it. Text is
 * searched for the phrases and must already be lowercase, while a path is judged by its extension
 * in any case. An extension may belong to two kinds, as .csv does to Csv and Spreadsheet.
 */
#include "agent/deliverables/kinds.h"

#include <algorithm>

#include "agent/deliverables/phrases.h"
#include "util/path.h"
#include "util/text.h"

namespace vemra {
namespace {

using enum DeliverableKind;

struct KindRow {
  DeliverableKind kind;
  std::vector<std::string_view> extensions;
  // Each covers the longer phrases that hold it, as "excel" does "excel workbook".
  std::vector<std::string_view> phrases;
};

const KindRow KINDS[] = {
    {Excel, {".xlsx", ".xlsm"}, {".xlsx", ".xlsm", "excel", "电子表格"}},
    {Csv, {".csv"}, {"csv"}},
    {Spreadsheet, {".csv", ".xlsx", ".xlsm"}, {"spreadsheet", "表格文件"}},
    {Word, {".docx", ".docm"}, {".docx", ".docm", "word document", "word file", "word 文档", "word 文件"}},
    {PowerPoint, {".pptx", ".pptm"}, {"powerpoint", "ppt", "幻灯片文件"}},
    {Pdf, {".pdf"}, {"pdf"}},
    {Archive, {".zip"}, {"zip"}},
    {Subtitle, {".srt", ".vtt"}, {"srt", "vtt", "字幕文件", "subtitle file"}},
};

}  // namespace

DeliverableKinds artifact_kinds(std::string_view lowered) {
  DeliverableKinds kinds;
  for (const KindRow& row : KINDS) {
    size_t mentions = 0;
    // Takes the largest count, not the sum, because one file is often named in two ways: "excel
    // file a.xlsx" is one mention, not two.
    for (const std::string_view phrase : row.phrases)
      mentions = std::max(mentions, occurrences(lowered, phrase).size());
    // A kind is repeated for each mention, so callers that want it once must drop the duplicates.
    kinds.insert(kinds.end(), mentions, row.kind);
  }
  // "An Excel spreadsheet" is one file.
  if (std::ranges::count(kinds, Excel) > 0) std::erase(kinds, Spreadsheet);
  return kinds;
}

bool has_file_word(std::string_view lowered) {
  return contains_any(lowered, {"file", "document", "文件", "文档"});
}

bool is_of_kind(std::string_view path, DeliverableKind kind) {
  const std::string extension = to_ascii_lower(Path(path).extension().native());
  // Needs a kind that has a row in the table, which Generic does not.
  return std::ranges::count(std::ranges::find(KINDS, kind, &KindRow::kind)->extensions, extension) > 0;
}

}  // namespace vemra
