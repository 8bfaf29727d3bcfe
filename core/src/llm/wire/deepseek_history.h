#pragma once

#include <span>

#include "llm/message.h"

namespace vemra {

// Fails as DeepSeek would, without the request, unless every tool call has reasoning beside it, an id of its own, and
// exactly one result before the model's next turn.
void validate_deepseek_tool_context(std::span<const Message> messages);

}  // namespace vemra
