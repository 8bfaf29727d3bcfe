#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "llm/message.h"
#include "llm/usage.h"

namespace vemra {

enum class StopReason { EndTurn, ToolUse, MaxTokens, Other };

// For messages: "MaxTokens".
std::string_view to_string(StopReason reason);
// For records: "max_tokens".
std::string_view stored_name(StopReason reason);

// One whole reply of a model.
struct LLMResponse {
  std::vector<std::string> text_blocks;
  std::vector<ToolCall> tool_calls;
  StopReason stop_reason = StopReason::EndTurn;
  TokenUsage usage;
  // The usage report under the provider's own keys.
  std::optional<Json> provider_usage;
  // The readable reasoning, whichever of the three forms it came in.
  std::string reasoning_content;
  std::vector<ThinkingBlock> thinking_blocks;
  std::vector<Json> reasoning_items;
};

// The stored form: `Json(response)` and `json.get<LLMResponse>()`. Reading ignores unknown keys, and throws on a
// missing or mistyped one.
void to_json(Json& json, const LLMResponse& response);
void from_json(const Json& json, LLMResponse& response);

}  // namespace vemra
