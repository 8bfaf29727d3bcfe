/*
 * Builds tool results, and turns their blocks into plain text or into JSON and back.
 * `block_to_json` and `block_from_json` must agree on keys and type names, or stored results can
 * no longer be read.
 */
#include "agent/tool/result.h"

#include "util/overloaded.h"
#include "util/text.h"

namespace vemra {
namespace {

Json block_to_json(const ToolResultBlock& block) {
  // A new kind of block does not compile until it has a case here.
  return std::visit(Overloaded{[](const ToolText& text) {
                                 return Json{{"type", "text"}, {"text", text.text}};
                               },
                               [](const ToolImage& image) {
                                 return Json{{"type", "image"}, {"data", image.data}, {"media_type", image.media_type}};
                               }},
                    block);
}

// The type and its fields must fit together: an "image" with `data` but no `media_type` gives
// nothing, and so does an unknown type.
std::optional<ToolResultBlock> block_from_json(const Json& item) {
  const std::string& type = text_at(item, "type");
  if (auto text = string_at(item, "text"); type == "text" && text) return ToolText{std::move(*text)};

  auto data = string_at(item, "data");
  auto media_type = string_at(item, "media_type");
  if (type == "image" && data && media_type) return ToolImage{std::move(*data), std::move(*media_type)};
  return std::nullopt;
}

}  // namespace

ToolResult ToolResult::text(std::string text) {
  ToolResult result;
  result.blocks.emplace_back(ToolText{std::move(text)});
  return result;
}

ToolResult ToolResult::failure(std::string text) {
  ToolResult result = ToolResult::text(std::move(text));
  result.is_error = true;
  return result;
}

std::string ToolResult::flat_text() const {
  // The views point into `blocks`, which stays unchanged until they are joined. A text "a", an
  // image and a text "b" give "a", "[image omitted]" and "b", with a blank line between them.
  std::vector<std::string_view> parts;
  for (const ToolResultBlock& block : blocks) {
    const auto* text = std::get_if<ToolText>(&block);
    parts.push_back(text ? std::string_view(text->text) : "[image omitted]");
  }
  return join(parts, "\n\n");
}

Json blocks_to_json(const std::vector<ToolResultBlock>& blocks) {
  Json list = Json::array();
  for (const ToolResultBlock& block : blocks) list.push_back(block_to_json(block));
  return list;
}

// One malformed item discards the whole list, so a caller never gets part of a result. An empty
// array is valid and gives an empty list, unlike a value that is no array.
std::optional<std::vector<ToolResultBlock>> blocks_from_json(const Json& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<ToolResultBlock> blocks;
  for (const Json& item : list) {
    auto block = block_from_json(item);
    if (!block) return std::nullopt;
    blocks.push_back(std::move(*block));
  }
  return blocks;
}

}  // namespace vemra
