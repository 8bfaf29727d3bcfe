// The providers' side of the three wire formats. It shares no code with ours, so that a mistake there shows.
#pragma once

#include <string>
#include <string_view>

#include "support/scripted_model/reply.h"

namespace vemra::test {

struct WireFormat {
  void (*read)(const Json& body, ModelCall& call);
  // Reasoning goes out with `proof` as its signature or encrypted form, where the format has one.
  std::string (*write)(const Reply::Content& content, const std::string& proof);
  bool is_event_stream = false;
};

extern const WireFormat ANTHROPIC_MESSAGES;
extern const WireFormat CHAT_COMPLETIONS;
extern const WireFormat RESPONSES;

inline void add_line(std::string& text, std::string_view line) {
  if (!text.empty()) text += '\n';
  text += line;
}

}  // namespace vemra::test
