/*
 * Holds the small conversions that the wire formats share, for roles, images, tool results,
 * arguments and reasoning.
 */
#include "llm/wire/common.h"

#include "util/overloaded.h"
#include "util/text.h"

namespace vemra {

std::string_view wire_name(MessageRole role) {
  return role == MessageRole::User ? "user" : "assistant";
}

std::string data_url(const ImageBlock& image) {
  return fmt::format("data:{};base64,{}", image.media_type, image.data);
}

std::string tool_result_to_text(const std::vector<ToolResultContent>& content) {
  // Both branches must return a `std::string`, since `std::visit` needs one result type.
  const Overloaded as_text{[](const TextBlock& block) { return block.text; },
                           [](const ImageBlock& image) { return data_url(image); }};
  std::vector<std::string> texts;
  for (const ToolResultContent& entry : content) texts.push_back(std::visit(as_text, entry));
  return join(texts, "\n\n");
}

Json parse_tool_arguments(std::string_view arguments) {
  // Only a failure to parse gives the empty object. Valid JSON of another kind, such as [1], is
  // returned as it is.
  return try_parse_json(arguments).value_or(Json::object());
}

std::string join_reasoning(const std::vector<std::string>& texts) {
  // The views point into `texts`, which outlives the join.
  std::vector<std::string_view> kept;
  for (const std::string& text : texts) {
    if (!is_blank(text)) kept.push_back(trim(text));
  }
  return join(kept, "\n\n");
}

}  // namespace vemra
