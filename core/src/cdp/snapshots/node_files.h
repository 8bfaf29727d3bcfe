#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "util/json.h"
#include "util/path.h"
#include "util/time.h"

namespace vemra {

// One recorded state of a page. What could not be captured is empty.
struct SnapshotNode {
  uint64_t seq = 0;
  Timestamp time;
  std::string url;
  std::string html;
  // As `compact_ax_tree` gives it.
  std::optional<Json> ax_tree;
  // JPEG.
  std::optional<std::string> screenshot;
  std::optional<std::string> full_screenshot;
};

// Writes the node's own folder in `directory` and then its line of "index.jsonl", which so lists only whole nodes.
void write_node(const Path& directory, const SnapshotNode& node);

}  // namespace vemra
