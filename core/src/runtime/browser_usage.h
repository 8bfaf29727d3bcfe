#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "async/clock.h"
#include "async/condition.h"

namespace vemra {

// Counts who is using the browser: the runs that were admitted, and any other work in progress.
class BrowserUsage {
  template <bool IsRun>
  struct Leave {
    void operator()(BrowserUsage* usage) const { usage->leave(IsRun); }
  };

 public:
  // Both end when they are destroyed or reset, on any thread, and must not outlive this object.
  using Lease = std::unique_ptr<BrowserUsage, Leave<true>>;
  using Guard = std::unique_ptr<BrowserUsage, Leave<false>>;

  explicit BrowserUsage(size_t max_runs) : max_runs_(max_runs) {}

  // Both wait while the browser is being put to rest. A lease beyond the limit is refused with `BrowserBusy`.
  [[nodiscard]] Lease admit_run();
  [[nodiscard]] Guard begin_activity();
  // For a use that is over at once.
  void note_use();
  size_t active_runs() const;

  // Waits until the browser has been used and then left alone for `period`, and runs `rest` with all users kept out.
  void when_idle_for(Duration period, const std::function<void()>& rest);

 private:
  // Returns with `resting_` set.
  void await_idleness(Duration period);
  void leave(bool is_run);

  const size_t max_runs_;
  mutable std::mutex mutex_;
  Condition changed_;
  size_t runs_ = 0;
  // Runs included.
  size_t users_ = 0;
  std::optional<Instant> last_use_;
  bool resting_ = false;
};

// The right of one run to use the browser. It also keeps the idle reaper away.
using BrowserLease = BrowserUsage::Lease;
// Keeps the idle reaper away, for work that is not a run.
using ActivityGuard = BrowserUsage::Guard;

}  // namespace vemra
