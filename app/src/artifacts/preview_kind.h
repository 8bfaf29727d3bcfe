#pragma once

#include <cstdint>
#include <string_view>

#include "util/path.h"

namespace vemra {

struct PreviewKind {
  enum class Content { Text, Pdf, Image, Workbook };

  // What the page calls it.
  std::string_view name;
  Content content;
  uint64_t limit_mib;
  // Parted by spaces.
  std::string_view extensions;

  uint64_t limit_bytes() const { return limit_mib << 20; }
};

// By the extension alone. Null for one that has no preview, and for a file beyond its kind's limit.
const PreviewKind* artifact_preview_kind(const Path& path, uint64_t size_bytes);

}  // namespace vemra
