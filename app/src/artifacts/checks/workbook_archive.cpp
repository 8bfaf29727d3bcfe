/*
 * Bounds a workbook before it is opened for real. The directory is judged first, by entry count,
 * expanded size and required names; then each entry ending in .xml is streamed through a fresh
 * scanner that counts shared strings and cells. Its errors are plain ones, which the caller puts
 * into context.
 */
#include "artifacts/checks/workbook_archive.h"

#include "artifacts/checks/package_limits.h"
#include "formats/xml.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr uint64_t MAX_SHARED_STRINGS = 100'000;
constexpr std::string_view INSPECTION_FAILED = "could not inspect Excel workbook";

// An empty count means that the attribute was not a number. Exactly 100,000 strings still pass.
void check_shared_string_count(std::optional<uint64_t> count) {
  if (!count) throw Error("invalid Excel shared string count metadata");
  if (*count > MAX_SHARED_STRINGS)
    throw Error("Excel workbook exceeds the {} shared string preview limit", MAX_SHARED_STRINGS);
}

// A part is known by its elements, whatever it is called.
struct PartScan {
  bool has_shared_strings = false;
  bool has_worksheet = false;
  uint64_t shared_strings = 0;
  size_t cells = 0;

  // Returning false ends the read early, while throwing rejects the workbook. Only start events
  // count, so an element is not counted twice.
  bool operator()(const XmlEvent& event) {
    if (event.kind != XmlEvent::Kind::Start) return true;
    if (event.name == "sst") {
      // A missing uniqueCount is read as 0 and passes, but one such as "abc" fails.
      check_shared_string_count(parse_number<uint64_t>(event.attribute("uniqueCount").value_or("0")));
      has_shared_strings = true;
    }
    // The declared count may be too low, so the items are counted as well, and the 100,001st fails
    // whatever was declared.
    if (has_shared_strings && event.name == "si") check_shared_string_count(++shared_strings);
    if (event.name == "worksheet") has_worksheet = true;
    if (has_worksheet && event.name == "c") ++cells;
    // Cell 40,001 stops the scan without an error. A large sheet is therefore accepted, and what
    // follows that cell is not parsed here.
    return cells <= MAX_SHEET_CELLS;
  }
};

bool has_required_entries(const ZipArchive& archive) {
  const auto is_worksheet = [&](size_t index) {
    const std::string_view name = archive.entry(index).name;
    return name.starts_with("xl/worksheets/") && name.ends_with(".xml");
  };
  return archive.contains("[Content_Types].xml") && archive.contains("xl/workbook.xml") &&
         std::ranges::any_of(std::views::iota(size_t{0}, archive.entry_count()), is_worksheet);
}

void scan_part(const ZipArchive& archive, size_t index) {
  try {
    // The counts start at zero for every part, so the limits hold per part and not for the whole
    // workbook.
    read_xml(with_context(INSPECTION_FAILED, [&] { return archive.open(index); }), PartScan());
  } catch (const XmlError&) {
    throw Error::wrap("invalid Excel XML");
  }
}

}  // namespace

void validate_spreadsheet_archive(const ZipArchive& archive) {
  if (archive.entry_count() > MAX_PACKAGE_ENTRIES)
    throw Error("Excel workbook exceeds the {} entry preview limit", MAX_PACKAGE_ENTRIES);
  if (with_context(INSPECTION_FAILED, [&] { return expands_beyond_limit(archive); }))
    throw Error("Excel workbook exceeds the {} MB expanded preview limit", MAX_EXPANDED_MIB);
  if (!has_required_entries(archive))
    throw Error("invalid Excel workbook: required OOXML workbook entries are missing");

  for (size_t index = 0; index < archive.entry_count(); ++index) {
    // Lower case is used for the comparison, so "SHEET1.XML" is scanned too. Relationship parts
    // end in .rels and are passed over.
    if (to_ascii_lower(archive.entry(index).name).ends_with(".xml")) scan_part(archive, index);
  }
}

}  // namespace vemra
