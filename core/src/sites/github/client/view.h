// How much of an answer reaches the model. Every cut is listed, by a pointer that selects what was cut.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/json.h"

namespace vemra::github {

// Such as "owner.login".
using FieldPaths = std::vector<std::string>;

struct View {
  // The items kept of every list.
  uint64_t limit;
  // For a page of text, or for all the texts of a value together.
  uint64_t max_chars;
  // Into a text, a list, or the list that is an object's `items`.
  uint64_t offset = 0;
  // What is kept of each record.
  std::optional<FieldPaths> fields;
  // Without `fields`, whether repositories are reduced to their main fields.
  bool compact = false;
};

// The members of a result that tell of its data: {data, selection, offset, truncated, truncated_paths}, and
// `next_offset` with `total_chars` for a text or `page_items` for a list. `selection` is the pointer to `data`.
Json apply_view(Json data, const std::string& selection, const View& view);

}  // namespace vemra::github
