#pragma once

#include <string>
#include <vector>

#include "agent/history/tool_evidence.h"
#include "llm/message.h"

namespace vemra {

// What later steps still need of the messages that a compaction drops: earlier summaries, each earlier request with an
// excerpt of its answer, and the evidence in tool results.
class ContextSummary {
 public:
  // Oldest first.
  void add(const Message& message);
  std::string markdown() const;

 private:
  void add_user_text(std::string_view text);
  void add_report(const Message& answer);

  std::vector<std::string> carried_summaries_;
  std::string pending_request_;
  std::vector<std::string> turns_;
  ToolEvidence evidence_;
};

}  // namespace vemra
