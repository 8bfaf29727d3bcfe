// A conversation as the JSON texts of OpenTelemetry's message attributes. Every text in them is cleared of secrets and
// cut, a tool's arguments are summarised, and no image is included.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "llm/response.h"

namespace vemra {

inline constexpr size_t MAX_CONTENT_BYTES = 150'000;

std::string system_instructions_text(std::string_view system);
std::string input_messages_text(std::span<const Message> messages);
std::string output_messages_text(const LLMResponse& response);

}  // namespace vemra
