// The Chat Completions API, which each provider speaks with an accent of its own.
#pragma once

#include <string_view>

#include "llm/backend.h"

namespace vemra {

// Fails on a history that DeepSeek would refuse, if that is the provider.
Json build_chat_request(Provider provider, std::string_view model, const ModelRequest& request);
// The usage is not yet priced.
LLMResponse parse_chat_reply(std::string_view body);

}  // namespace vemra
