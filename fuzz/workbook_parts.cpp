// The parts of an Excel workbook, packed afresh for each input, so that the fuzzer reaches what reads the cells: a
// sheet, the shared strings and the styles, apart by NUL bytes.
#include "artifacts/preview/spreadsheet_preview.h"
#include "formats/workbook/workbook.h"
#include "input.h"
#include "support/packages/packages.h"
#include "util/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> texts = vemra::split(vemra::text_of(data, size), std::string_view("\0", 1));
  vemra::test::PackageParts parts = vemra::test::workbook_parts({std::string(texts[0])});
  if (texts.size() > 1) parts["xl/sharedStrings.xml"] = texts[1];
  if (texts.size() > 2) parts["xl/styles.xml"] = texts[2];
  const std::string bytes = vemra::test::zip_of(parts);
  try {
    const vemra::ZipArchive archive(bytes);
    const vemra::Workbook workbook(archive);
    for (const vemra::Workbook::Sheet& sheet : workbook.sheets()) workbook.read(sheet, {});
  } catch (const vemra::Error&) {
  }
  try {
    (void)vemra::spreadsheet_preview(bytes);
  } catch (const vemra::Error&) {
  }
  return 0;
}
