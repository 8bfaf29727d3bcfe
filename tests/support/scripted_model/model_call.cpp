/*
 * Gathers texts from a history that has already been read, as copies that do not depend on the
 * call.
 */
#include "support/scripted_model/model_call.h"

#include <ranges>

namespace vemra::test {

// Turns that hold only tool results are passed over: after "hi", a tool call and its result, this
// is still "hi".
std::string ModelCall::last_user_text() const {
  for (const SeenMessage& message : messages | std::views::reverse) {
    if (message.from_user && !message.text.empty()) return message.text;
  }
  return "";
}

std::vector<std::string> ModelCall::results() const {
  std::vector<std::string> texts;
  for (const SeenMessage& message : messages) {
    for (const SeenToolResult& result : message.tool_results) texts.push_back(result.text);
  }
  return texts;
}

std::string ModelCall::last_result() const {
  const std::vector<std::string> texts = results();
  return texts.empty() ? "" : texts.back();
}

std::string ModelCall::history_text() const {
  std::string text;
  for (const SeenMessage& message : messages) {
    // Results go first, since they answer the turn before.
    for (const SeenToolResult& result : message.tool_results) text += result.text + "\n";
    if (!message.text.empty()) text += message.text + "\n";
  }
  return text;
}

}  // namespace vemra::test
