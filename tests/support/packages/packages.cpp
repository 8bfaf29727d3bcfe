/*
 * Builds ZIP archives from a map of names to contents and takes them apart again. Office workbooks
 * are first assembled as such a map, so a test can add, replace or remove parts before `zip_of`
 * packs them. Archives pass through a temporary file on the way to bytes, and a finished one can
 * be altered to declare a false size.
 */
#include "support/packages/packages.h"

#include <zip.h>

#include "formats/zip.h"
#include "support/paths.h"
#include "util/error.h"
#include "util/files.h"

namespace vemra::test {
namespace {

constexpr char CONTENT_TYPES[] = R"(<Types><Override PartName="/xl/workbook.xml"
    ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)";

std::string relationship(std::string_view id, std::string_view role, std::string_view target) {
  return fmt::format(R"(<Relationship Id="{}" Type="urn:relationships/{}" Target="{}"/>)", id, role, target);
}

}  // namespace

std::string zip_of(const PackageParts& parts) {
  const TemporaryDirectory folder;
  const Path path = folder.path() / "archive.zip";
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE, nullptr);
  for (const auto& [name, content] : parts) {
    // The source only borrows the content, because its last argument is false. The bytes are read
    // when the archive is closed, so `parts` must stay unchanged until then.
    const auto index =
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, content.data(), content.size(), false), 0);
    zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 1);
  }
  // Closing is what writes the file. When it fails, the archive stays open, so its error can still
  // be read.
  if (zip_close(archive) != 0) throw Error(zip_strerror(archive));
  return read_file(path);
}

PackageParts parts_of(std::string_view bytes) {
  const ZipArchive archive(bytes);
  PackageParts parts;
  for (size_t index = 0; index < archive.entry_count(); ++index) {
    const auto [name, size] = archive.entry(index);
    // The string gets the entry's declared size first, and is then filled in place.
    archive.open(index)(parts[std::string(name)] = std::string(size, '\0'));
  }
  return parts;
}

std::string declaring_size(std::string archive, std::string_view name, uint32_t size) {
  // In a directory record the expanded size stands at offset 24 and the name at offset 46.
  constexpr size_t SIZE_BEFORE_NAME = 22;
  // The directory comes last.
  const size_t field = archive.rfind(name) - SIZE_BEFORE_NAME;
  // Little-endian: 0x01020304 is stored as 04 03 02 01.
  for (size_t byte = 0; byte < sizeof size; ++byte) archive.at(field + byte) = static_cast<char>(size >> 8 * byte);
  return archive;
}

std::string real_document(std::string_view name) {
  return read_file(fixture_path("documents") / name);
}

PackageParts workbook_parts(const std::vector<std::string>& sheets) {
  PackageParts parts{{"[Content_Types].xml", CONTENT_TYPES}};
  std::string list;
  std::string relationships =
      relationship("strings", "sharedStrings", "sharedStrings.xml") + relationship("styles", "styles", "styles.xml");
  // The number ties the parts together: sheet 2 is named S2, has the relationship id 2, and lies
  // in xl/worksheets/sheet2.xml. Targets are relative to "xl/", so the prefix appears only in the
  // part's name.
  for (size_t number = 1; number <= sheets.size(); ++number) {
    const std::string target = fmt::format("worksheets/sheet{}.xml", number);
    parts["xl/" + target] = fmt::format("<worksheet>{}</worksheet>", sheets[number - 1]);
    list += fmt::format(R"(<sheet name="S{0}" r:id="{0}"/>)", number);
    relationships += relationship(std::to_string(number), "worksheet", target);
  }
  parts["xl/workbook.xml"] = fmt::format(R"(<workbook xmlns:r="urn:r"><sheets>{}</sheets></workbook>)", list);
  parts["xl/_rels/workbook.xml.rels"] = fmt::format("<Relationships>{}</Relationships>", relationships);
  return parts;
}

// Two rows and three columns repeat `cell` six times. A count of zero gives an empty element.
std::string sheet_data(size_t rows, size_t columns, std::string_view cell) {
  return fmt::format("<sheetData>{}</sheetData>",
                     repeated(fmt::format("<row>{}</row>", repeated(cell, columns)), rows));
}

std::string repeated(std::string_view text, size_t count) {
  std::string result;
  while (count-- > 0) result += text;
  return result;
}

}  // namespace vemra::test
