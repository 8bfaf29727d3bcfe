/*
 * Checks an Office package from the cheapest test to the dearest: directory limits, presence of
 * the required parts, then the XML of the parts themselves. The XML checks share one reader that
 * enforces the root element and passes events to a visitor, which sets a flag when it meets the
 * declaration it wants. The content type check is also called on its own for Excel workbooks,
 * which have their limits checked elsewhere.
 */
#include "artifacts/checks/office_package.h"

#include "artifacts/checks/content_mismatch.h"
#include "artifacts/checks/package_limits.h"
#include "formats/xml.h"
#include "util/text.h"

namespace vemra {
namespace {

struct XmlPart {
  const char* name;
  std::string_view description;
  std::string_view root;
};

constexpr XmlPart CONTENT_TYPES{"[Content_Types].xml", "content types", "Types"};
constexpr XmlPart RELATIONSHIPS{"_rels/.rels", "relationships", "Relationships"};

// Reads the whole part, which must be well formed under the right root.
void check_part(
    const ZipArchive& archive, const OfficeKind& kind, const XmlPart& part,
    const std::function<void(const XmlEvent&)>& visit = [](const XmlEvent&) {}) {
  const std::string subject = fmt::format("{} {}", kind.label, part.description);
  const ByteSource source = with_context("could not open " + subject, [&] { return archive.open(part.name); });
  try {
    read_xml(source, [&](const XmlEvent& event) {
      // The mismatch thrown here is an Error, not an XmlError, so the handler below does not
      // reword it.
      if (event.depth == 0 && event.name != part.root) throw content_mismatch("invalid {} root", subject);
      visit(event);
      // Returning true keeps the reader going to the end, so broken XML after the wanted element
      // still fails.
      return true;
    });
  } catch (const XmlError& failure) {
    throw content_mismatch("invalid {} XML: {}", subject, failure.what());
  }
}

// One matching Relationship is enough, and others may point anywhere. Only the end of Type is
// compared, because the standard's transitional and strict forms differ in what precedes it.
void validate_ooxml_relationship(const ZipArchive& archive, const OfficeKind& kind) {
  bool is_targeted = false;
  check_part(archive, kind, RELATIONSHIPS, [&](const XmlEvent& event) {
    const std::string_view target = event.attribute("Target").value_or("");
    // Both "word/document.xml" and "/word/document.xml" match the main part, since one leading
    // slash is dropped before comparing.
    is_targeted |= event.starts("Relationship") && event.attribute("Type").value_or("").ends_with("/officeDocument") &&
                   strip_prefix(target, "/").value_or(target) == kind.main_part;
  });
  if (!is_targeted) throw content_mismatch("{} package does not target its main document", kind.label);
}

}  // namespace

void validate_ooxml_archive(const ZipArchive& archive, const OfficeKind& kind) {
  if (archive.entry_count() > MAX_PACKAGE_ENTRIES)
    throw content_mismatch("{} exceeds the {} entry limit", kind.label, MAX_PACKAGE_ENTRIES);
  if (with_context(fmt::format("could not inspect {}", kind.label), [&] { return expands_beyond_limit(archive); }))
    throw content_mismatch("{} exceeds the {} MB expanded size limit", kind.label, MAX_EXPANDED_MIB);
  // Checking presence first makes a missing part a content mismatch; otherwise check_part would
  // report that it could not be opened.
  for (const char* name : {CONTENT_TYPES.name, RELATIONSHIPS.name, kind.main_part}) {
    if (!archive.contains(name)) throw content_mismatch("{} is missing required OOXML entries", kind.label);
  }

  validate_ooxml_content_type(archive, kind);
  validate_ooxml_relationship(archive, kind);
  check_part(archive, kind, {kind.main_part, "main document", kind.main_root});
}

void validate_ooxml_content_type(const ZipArchive& archive, const OfficeKind& kind) {
  // Content types name parts from the package root, so "word/document.xml" is looked up as
  // "/word/document.xml".
  const std::string part_name = fmt::format("/{}", kind.main_part);
  bool is_declared = false;
  check_part(archive, kind, CONTENT_TYPES, [&](const XmlEvent& event) {
    // Only an Override counts, not a Default for the file extension. A missing attribute equals
    // nothing, so it cannot match.
    is_declared |= event.starts("Override") && event.attribute("PartName") == part_name &&
                   event.attribute("ContentType") == kind.main_content_type;
  });
  if (!is_declared) throw content_mismatch("{} main content type is missing or invalid", kind.label);
}

}  // namespace vemra
