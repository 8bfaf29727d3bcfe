#include "agent/history/content.h"

#include "agent/history/compaction.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t MAX_ASSISTANT_TEXT_CHARS = 320;
constexpr size_t MAX_TOOL_RESULT_CHARS = 30'000;

std::vector<Block> reasoning_blocks(const LLMResponse& response) {
  std::vector<Block> blocks;
  for (const Json& item : response.reasoning_items) blocks.emplace_back(ReasoningItem{item});
  blocks.insert(blocks.end(), response.thinking_blocks.begin(), response.thinking_blocks.end());
  if (blocks.empty() && !is_blank(response.reasoning_content))
    blocks.emplace_back(ReasoningContent{response.reasoning_content});
  return blocks;
}

// Empty when the text names none.
std::string_view saved_screenshot_path(std::string_view text) {
  const auto around = split_once(text, "Screenshot saved to ");
  if (!around) return {};
  const std::string_view after = around->second;
  return !after.empty() && trim_start(after).size() == after.size() ? split_whitespace(after).front() : "";
}

std::string image_placeholder(std::string_view screenshot) {
  if (screenshot.empty()) return "[Image omitted from history.]";
  return fmt::format("[Image omitted from history. Screenshot file: {}.]", screenshot);
}

}  // namespace

ReplyTexts split_thinking(const LLMResponse& response) {
  ReplyTexts texts;
  for (const std::string& block : response.text_blocks) {
    const std::string_view text = trim(block);
    if (const auto thought = strip_prefix(text, "[Thinking] ")) {
      texts.thinking.emplace_back(trim(*thought));
    } else if (!text.empty()) {
      texts.visible.emplace_back(text);
    }
  }
  return texts;
}

Message assistant_message_for_history(const LLMResponse& response) {
  std::vector<Block> blocks = reasoning_blocks(response);
  const ReplyTexts texts = split_thinking(response);
  for (const std::string& text : texts.visible)
    blocks.emplace_back(TextBlock{truncate(text, MAX_ASSISTANT_TEXT_CHARS)});
  blocks.insert(blocks.end(), response.tool_calls.begin(), response.tool_calls.end());
  return {MessageRole::Assistant, std::move(blocks)};
}

std::string tool_result_for_history(const std::vector<ToolResultBlock>& blocks) {
  std::vector<std::string> parts;
  std::string_view screenshot;
  for (const ToolResultBlock& block : blocks) {
    const auto* text = std::get_if<ToolText>(&block);
    if (text && screenshot.empty()) screenshot = saved_screenshot_path(text->text);
    std::string part =
        text ? compress_text_maybe_json(text->text, MAX_TOOL_RESULT_CHARS) : image_placeholder(screenshot);
    if (!is_blank(part)) parts.push_back(std::move(part));
  }
  if (parts.empty()) return "(empty result)";
  return compress_text_maybe_json(trim(join(parts, "\n\n")), MAX_TOOL_RESULT_CHARS);
}

}  // namespace vemra
