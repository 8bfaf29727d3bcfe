// Anthropic's Messages API.
#pragma once

#include <string_view>

#include "llm/backend.h"

namespace vemra {

// Marks the system text and the tools for the prompt cache, since they are the same at every step.
Json build_anthropic_request(std::string_view model, const ModelRequest& request);
// The usage is not yet priced.
LLMResponse parse_anthropic_reply(std::string_view body);

}  // namespace vemra
