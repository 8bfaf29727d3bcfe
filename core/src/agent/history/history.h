#pragma once

#include <string>
#include <vector>

#include "llm/message.h"

namespace vemra {

// The messages that a run sends to the model.
class History {
 public:
  History(std::vector<Message> prior_messages, std::string task);

  const std::vector<Message>& messages() const { return messages_; }
  void add(Message message) { messages_.push_back(std::move(message)); }

  // Folds a history of more than `threshold` messages into the task, a summary, and about the last `keep` messages. No
  // tool call is parted from its result. Answers whether it did.
  bool compact_messages_for_context(size_t threshold, size_t keep);

 private:
  size_t start_of_tail(size_t keep) const;

  std::vector<Message> messages_;
  std::string task_;
  size_t task_index_;
  // Beside earlier requests in the summary, the model needs telling which one is current.
  bool needs_reminder_;
};

}  // namespace vemra
