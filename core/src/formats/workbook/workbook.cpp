#include "formats/workbook/workbook.h"

#include "formats/workbook/sheet_reader.h"
#include "util/path.h"
#include "util/text.h"

namespace vemra {
namespace {

struct Relationship {
  // The last word of its type, such as "worksheet" or "styles".
  std::string role;
  std::string part;
};

using RelationshipsById = std::map<std::string, Relationship, std::less<>>;

// A target is absolute, or relative to the workbook's own folder.
std::string part_name(std::string_view target) {
  return (Path("/xl") / target).lexically_normal().relative_path();
}

RelationshipsById read_relationships(const ZipArchive& archive) {
  RelationshipsById relationships;
  read_xml(archive.open("xl/_rels/workbook.xml.rels"), [&](const XmlEvent& event) {
    if (!event.starts("Relationship")) return true;
    const std::string_view type = event.attribute("Type").value_or("");
    relationships.emplace(
        event.attribute("Id").value_or(""),
        Relationship{std::string(type.substr(type.rfind('/') + 1)), part_name(event.attribute("Target").value_or(""))});
    return true;
  });
  return relationships;
}

// Some writers name a part that they then have no need to write.
std::optional<ByteSource> open_optional_part(const ZipArchive& archive, const RelationshipsById& relationships,
                                             std::string_view role) {
  for (const Relationship& relationship : relationships | std::views::values) {
    if (relationship.role == role && archive.contains(relationship.part)) return archive.open(relationship.part);
  }
  return std::nullopt;
}

Workbook::Sheet sheet_of(const XmlEvent& element, const RelationshipsById& relationships) {
  std::string name(element.attribute("name").value_or(""));
  const auto found = relationships.find(element.attribute("id").value_or(""));
  // An old macro module is listed as a sheet that has no part.
  if (found == relationships.end() && element.attribute("id") == "") return {std::move(name)};
  if (found == relationships.end()) throw Error("sheet {} has no relationship", in_quotes(name));
  return {std::move(name), found->second.part, found->second.role == "worksheet"};
}

std::vector<std::string> read_shared_strings(const ByteSource& part) {
  std::vector<std::string> strings;
  StringCollector collector;
  read_xml(part, [&](const XmlEvent& event) {
    collector.add(event);
    if (event.ends("si")) strings.push_back(collector.take());
    return true;
  });
  return strings;
}

}  // namespace

Workbook::Workbook(const ZipArchive& archive) : archive_(archive) {
  const RelationshipsById relationships = read_relationships(archive);
  read_xml(archive.open("xl/workbook.xml"), [&](const XmlEvent& event) {
    if (event.starts("sheet")) sheets_.push_back(sheet_of(event, relationships));
    // An extension further down has an element of the same name.
    if (event.starts("workbookPr") && event.depth == 1)
      tables_.counts_from_1904 = is_one_of(event.attribute("date1904").value_or(""), {"1", "true"});
    return true;
  });
  if (const auto part = open_optional_part(archive, relationships, "sharedStrings"))
    tables_.shared_strings = read_shared_strings(*part);
  if (const auto part = open_optional_part(archive, relationships, "styles"))
    tables_.style_kinds = read_style_kinds(*part);
}

void Workbook::read(const Sheet& sheet, const SheetVisitor& visitor) const {
  read_sheet(archive_.open(sheet.part), tables_, visitor);
}

}  // namespace vemra
