#pragma once

#include <string_view>

#include "formats/zip.h"

namespace vemra {

struct OfficeKind {
  // What messages call it.
  std::string_view label;
  const char* main_part;
  std::string_view main_content_type;
  std::string_view main_root;
};

// For Word and PowerPoint: the limits, the content type, the relationship to the main part, and that part itself.
void validate_ooxml_archive(const ZipArchive& archive, const OfficeKind& kind);
// The package must name its main part with exactly the kind's content type.
void validate_ooxml_content_type(const ZipArchive& archive, const OfficeKind& kind);

}  // namespace vemra
