// OpenAI's Responses API. The server stores nothing, so reasoning comes encrypted and travels with the history.
#pragma once

#include <string_view>

#include "llm/backend.h"

namespace vemra {

inline constexpr std::string_view UNFINISHED_STREAM = "OpenAI Codex Responses stream ended without response.completed";

enum class TokenLimit { Send, Omit };

Json build_responses_request(std::string_view model, const ModelRequest& request, TokenLimit limit);
// Reads a whole stream of server-sent events. One that failed, is incomplete or just stops is an error, never a
// partial answer. The usage is not yet priced.
LLMResponse parse_responses_sse(std::string_view body);

}  // namespace vemra
