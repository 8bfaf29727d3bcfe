#include "llm/response.h"

#include <algorithm>

#include "llm/strict_json.h"
#include "util/text.h"

namespace vemra {
namespace {

struct StopReasonNames {
  StopReason reason;
  std::string_view shown;
  std::string_view stored;
};

constexpr StopReasonNames STOP_REASONS[] = {
    {StopReason::EndTurn, "EndTurn", "end_turn"},
    {StopReason::ToolUse, "ToolUse", "tool_use"},
    {StopReason::MaxTokens, "MaxTokens", "max_tokens"},
    {StopReason::Other, "Other", "other"},
};

const StopReasonNames& names_of(StopReason reason) {
  return *std::ranges::find(STOP_REASONS, reason, &StopReasonNames::reason);
}

StopReason read_stop_reason(const std::string& name) {
  const auto* found = std::ranges::find(STOP_REASONS, name, &StopReasonNames::stored);
  if (found == std::end(STOP_REASONS)) throw Error("unknown stop reason {}", in_quotes(name));
  return found->reason;
}

}  // namespace

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ToolCall, id, name, input)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ThinkingBlock, thinking, signature)

std::string_view to_string(StopReason reason) {
  return names_of(reason).shown;
}

std::string_view stored_name(StopReason reason) {
  return names_of(reason).stored;
}

void to_json(Json& json, const LLMResponse& response) {
  json = {{"text_blocks", response.text_blocks},
          {"tool_calls", response.tool_calls},
          {"stop_reason", stored_name(response.stop_reason)},
          {"usage", response.usage},
          {"reasoning_content", response.reasoning_content},
          {"thinking_blocks", response.thinking_blocks},
          {"reasoning_items", response.reasoning_items}};
  if (response.provider_usage) json["provider_usage"] = *response.provider_usage;
}

void from_json(const Json& json, LLMResponse& response) {
  json.at("text_blocks").get_to(response.text_blocks);
  json.at("tool_calls").get_to(response.tool_calls);
  response.stop_reason = read_stop_reason(json.at("stop_reason"));
  json.at("usage").get_to(response.usage);
  const Json& provider_usage = member(json, "provider_usage");
  if (!provider_usage.is_null()) response.provider_usage.emplace(provider_usage);
  json.at("reasoning_content").get_to(response.reasoning_content);
  response.thinking_blocks = json.value("thinking_blocks", std::vector<ThinkingBlock>());
  response.reasoning_items = json.value("reasoning_items", std::vector<Json>());
}

}  // namespace vemra
