// An Excel workbook that the agent hands over: its check, and its preview.
#include "formats/workbook/workbook.h"

#include "artifacts/checks/workbook_archive.h"
#include "artifacts/preview/spreadsheet_preview.h"
#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = vemra::text_of(data, size);
  try {
    const vemra::ZipArchive archive(bytes);
    vemra::validate_spreadsheet_archive(archive);
  } catch (const vemra::Error&) {
  }
  try {
    (void)vemra::spreadsheet_preview(bytes);
  } catch (const vemra::Error&) {
  }
  return 0;
}
