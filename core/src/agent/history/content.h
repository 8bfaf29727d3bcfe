// What a reply and a tool's result become in the history. It is sent again with every request, so both are bounded.
#pragma once

#include <string>
#include <vector>

#include "agent/tool/result.h"
#include "llm/response.h"

namespace vemra {

struct ReplyTexts {
  std::vector<std::string> visible;
  // Those that began with "[Thinking] ", without it.
  std::vector<std::string> thinking;
};

// The reply's texts, trimmed, without the blank ones.
ReplyTexts split_thinking(const LLMResponse& response);

// The reasoning in the form that its provider needs back, the beginning of each visible text, and the tool calls.
Message assistant_message_for_history(const LLMResponse& response);

// One text, in which images are placeholders.
std::string tool_result_for_history(const std::vector<ToolResultBlock>& blocks);

}  // namespace vemra
