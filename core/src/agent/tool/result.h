#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "util/json.h"

namespace vemra {

struct ToolText {
  std::string text;
};

// It is recorded with the call, but the model gets a placeholder.
struct ToolImage {
  // In Base64.
  std::string data;
  std::string media_type;
};

using ToolResultBlock = std::variant<ToolText, ToolImage>;

struct ToolResult {
  std::vector<ToolResultBlock> blocks;
  bool is_error = false;

  // A result of one text block.
  static ToolResult text(std::string text);
  static ToolResult failure(std::string text);

  // The blocks, parted by blank lines, with "[image omitted]" for an image.
  std::string flat_text() const;
};

// The form that `output.json` stores.
Json blocks_to_json(const std::vector<ToolResultBlock>& blocks);
// Empty unless every item is a well-formed block.
std::optional<std::vector<ToolResultBlock>> blocks_from_json(const Json& list);

}  // namespace vemra
