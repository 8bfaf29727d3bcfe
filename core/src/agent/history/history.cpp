#include "agent/history/history.h"

#include <algorithm>

#include "agent/history/summary.h"
#include "util/text.h"

namespace vemra {

History::History(std::vector<Message> prior_messages, std::string task)
    : messages_(std::move(prior_messages)),
      task_(std::move(task)),
      task_index_(messages_.size()),
      needs_reminder_(!messages_.empty() && !is_blank(task_)) {
  add(Message::user(task_));
}

size_t History::start_of_tail(size_t keep) const {
  size_t start = std::max(task_index_ + 1, messages_.size() - keep);
  while (start > task_index_ + 1 && !messages_[start].blocks<ToolUseResult>().empty()) --start;
  return start;
}

bool History::compact_messages_for_context(size_t threshold, size_t keep) {
  if (keep == 0 || keep >= threshold || messages_.size() <= threshold) return false;

  const size_t tail = start_of_tail(keep);
  ContextSummary summary;
  for (size_t index = 0; index < tail; ++index) {
    if (index != task_index_) summary.add(messages_[index]);
  }
  messages_.erase(messages_.begin(), messages_.begin() + tail);

  if (needs_reminder_) {
    // After tool results it would stand between the model and what it has just asked for.
    const bool ends_with_reply = !messages_.empty() && messages_.back().role == MessageRole::Assistant;
    messages_.insert(ends_with_reply ? messages_.end() : messages_.begin(),
                     Message::user(fmt::format("Current task (do not confuse with earlier turns): {}", trim(task_))));
  }
  messages_.insert(messages_.begin(), {Message::user(task_), Message::user(summary.markdown())});
  task_index_ = 0;
  return true;
}

}  // namespace vemra
