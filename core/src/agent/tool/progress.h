#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vemra {

enum class ToolProgressPhase { Reading, Ocr };
enum class ToolProgressStatus { ItemStarted, ItemCompleted, Finished };

// "reading", "item_started" and so on.
std::string_view to_string(ToolProgressPhase phase);
std::string_view to_string(ToolProgressStatus status);

struct ToolProgressEvent {
  ToolProgressPhase phase = ToolProgressPhase::Reading;
  ToolProgressStatus status = ToolProgressStatus::ItemStarted;
  // Items done so far, of `total`.
  uint64_t current = 0;
  uint64_t total = 0;
  // Counted from 1. Absent in a report about the whole phase.
  std::optional<uint64_t> item_index;
  std::optional<std::string> title;
};

using ProgressSender = std::function<void(const ToolProgressEvent&)>;

// Passes the reports of one call to `listener`, one at a time, for as long as it lives. Background work may keep its
// sender for longer: what it reports then is dropped.
class ProgressRelay {
 public:
  explicit ProgressRelay(ProgressSender listener);
  ProgressRelay(const ProgressRelay&) = delete;
  ~ProgressRelay();

  ProgressSender sender() const;

 private:
  struct Line;
  std::shared_ptr<Line> line_;
};

}  // namespace vemra
