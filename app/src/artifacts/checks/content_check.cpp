/*
 * Decides by extension whether a file needs checking, then throws unless the bytes agree with it.
 * A PDF is judged by its first and last bytes alone. Word, PowerPoint and Excel files are opened
 * as ZIP archives and handed to the validator that a table pairs with their extension and expected
 * main part. Excel gets its own path, which ends by really opening the workbook and reading a
 * sheet.
 */
#include "artifacts/checks/content_check.h"

#include "artifacts/checks/content_mismatch.h"
#include "artifacts/checks/office_package.h"
#include "artifacts/checks/workbook_archive.h"
#include "artifacts/files/file_content.h"
#include "artifacts/files/file_status.h"
#include "formats/workbook/workbook.h"
#include "util/text.h"

namespace vemra {
namespace {

void validate_pdf(const Descriptor& file) {
  constexpr uint64_t SMALLEST_BYTES = 8;
  constexpr uint64_t TRAILER_BYTES = 1024;
  constexpr std::string_view HEADER = "%PDF-";
  const uint64_t size = status_of(file).size;
  // The size test comes first, so a file under 8 bytes fails without being read.
  if (size < SMALLEST_BYTES || read_range(file, 0, HEADER.size()) != HEADER)
    throw content_mismatch("invalid PDF header");
  // The marker may stand anywhere in the last 1024 bytes, so data after it is tolerated. A
  // 300-byte file is read from offset 0, because the smaller of the two sizes is subtracted and
  // the offset cannot wrap.
  if (!contains(read_range(file, size - std::min(size, TRAILER_BYTES), TRAILER_BYTES), "%%EOF"))
    throw content_mismatch("PDF end marker is missing");
}

template <typename Work>
auto as_mismatch(std::string_view reason, Work&& work) {
  return with_context(fmt::format("{}: {}", CONTENT_MISMATCH, reason), work);
}

void validate_spreadsheet(const ZipArchive& archive, const OfficeKind& kind) {
  // These failures are plain errors without the mismatch text, so it is added here. The content
  // type check below adds its own and stays outside. The size limits must pass before Workbook
  // parses anything.
  with_context(CONTENT_MISMATCH, [&] { validate_spreadsheet_archive(archive); });
  validate_ooxml_content_type(archive, kind);

  const Workbook workbook = as_mismatch("could not open Excel workbook", [&] { return Workbook(archive); });
  if (workbook.sheets().empty()) throw content_mismatch("Excel workbook has no worksheets");
  // The first sheet in the list need not be a worksheet, so others are skipped over.
  const auto first = std::ranges::find_if(workbook.sheets(), &Workbook::Sheet::is_worksheet);
  if (first == workbook.sheets().end() || !archive.contains(first->part))
    throw Error("Excel workbook has no readable worksheet");
  // The cells are discarded; the read only proves that this one sheet can be read.
  as_mismatch("could not read Excel worksheet", [&] { workbook.read(*first, {}); });
}

struct OfficeCheck {
  std::string_view extension;
  void (*validate)(const ZipArchive&, const OfficeKind&);
  OfficeKind kind;
};

// The Excel rows leave out main_root because validate_spreadsheet does not use it; a row with
// validate_ooxml_archive must give it.
constexpr OfficeCheck OFFICE_CHECKS[] = {
    {"docx",
     validate_ooxml_archive,
     {"Word document", "word/document.xml",
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml", "document"}},
    {"docm",
     validate_ooxml_archive,
     {"Word document", "word/document.xml", "application/vnd.ms-word.document.macroEnabled.main+xml", "document"}},
    {"pptx",
     validate_ooxml_archive,
     {"PowerPoint presentation", "ppt/presentation.xml",
      "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml", "presentation"}},
    {"pptm",
     validate_ooxml_archive,
     {"PowerPoint presentation", "ppt/presentation.xml",
      "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml", "presentation"}},
    {"xlsx",
     validate_spreadsheet,
     {"Excel workbook", "xl/workbook.xml",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"}},
    {"xlsm",
     validate_spreadsheet,
     {"Excel workbook", "xl/workbook.xml", "application/vnd.ms-excel.sheet.macroEnabled.main+xml"}},
};

}  // namespace

void validate_artifact_format(const Path& path, const Descriptor& file) {
  const std::string extension = extension_of(path);
  if (extension == "pdf") return validate_pdf(file);

  const auto check = std::ranges::find(OFFICE_CHECKS, extension, &OfficeCheck::extension);
  // An extension outside the table is accepted, not refused.
  if (check == std::end(OFFICE_CHECKS)) return;
  const ZipArchive archive =
      as_mismatch(fmt::format("invalid {}", check->kind.label), [&] { return ZipArchive(file); });
  check->validate(archive, check->kind);
}

}  // namespace vemra
