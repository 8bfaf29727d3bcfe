// What several wire formats do alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "llm/api_errors.h"
#include "llm/message.h"

namespace vemra {

std::string_view wire_name(MessageRole role);
std::string data_url(const ImageBlock& image);
// The entries with blank lines between them, an image as its data URL.
std::string tool_result_to_text(const std::vector<ToolResultContent>& content);
// Arguments that are not JSON count as none, so that the tool tells the model what it lacks.
Json parse_tool_arguments(std::string_view arguments);
// The trimmed texts that are not blank, with blank lines between them.
std::string join_reasoning(const std::vector<std::string>& texts);

// Parses a body of JSON and hands it to `read`. A failure of either is a `MalformedReply`.
template <typename Read>
auto decode_reply(std::string_view body, Read&& read) {
  try {
    return read(parse_json(body));
  } catch (const std::exception& failure) {
    throw MalformedReply("error decoding response body: {}", failure.what());
  }
}

}  // namespace vemra
