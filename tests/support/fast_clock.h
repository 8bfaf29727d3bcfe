#pragma once

#include <optional>

#include "async/clock.h"
#include "async/task.h"

namespace vemra::test {

// Runs the clock `speed` times as fast until it reads `end`, then at its own pace again. It is for a wait of the
// product's that has already begun: the wait passes in moments, while the browser's work after it keeps its whole
// limits however slow the machine. Destroying it puts the pace back at once.
class FastClockUntil {
 public:
  FastClockUntil(Instant end, double speed);
  FastClockUntil(const FastClockUntil&) = delete;
  ~FastClockUntil();

 private:
  std::optional<Task<void>> slowing_;
};

}  // namespace vemra::test
