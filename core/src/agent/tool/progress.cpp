/*
 * Names the progress values and relays reports to a listener that may go away before its senders
 * do. The relay and its senders share one `Line`, which outlives the relay while a sender is kept.
 */
#include "agent/tool/progress.h"

#include <array>
#include <mutex>

namespace vemra {

std::string_view to_string(ToolProgressPhase phase) {
  return phase == ToolProgressPhase::Reading ? "reading" : "ocr";
}

std::string_view to_string(ToolProgressStatus status) {
  // The names must stand in the order of the enumerators.
  return std::array{"item_started", "item_completed", "finished"}.at(static_cast<size_t>(status));
}

struct ProgressRelay::Line {
  std::mutex mutex;
  ProgressSender listener;
};

ProgressRelay::ProgressRelay(ProgressSender listener) : line_(std::make_shared<Line>()) {
  line_->listener = std::move(listener);
}

ProgressRelay::~ProgressRelay() {
  // Waits for a report in progress, so the listener is not running or called once the destructor
  // returns. For the same reason a listener must not destroy its own relay.
  const std::lock_guard lock(line_->mutex);
  line_->listener = nullptr;
}

ProgressSender ProgressRelay::sender() const {
  return [line = line_](const ToolProgressEvent& event) {
    const std::lock_guard lock(line->mutex);
    if (line->listener) line->listener(event);
  };
}

}  // namespace vemra
