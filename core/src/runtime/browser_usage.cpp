/*
 * Counts runs and other users under one mutex, and lets an idle browser be put to rest while
 * newcomers wait. Leases and guards are pointers to this object whose deleter calls `leave` and
 * frees nothing.
 */
#include "runtime/browser_usage.h"

#include "async/cancellation.h"
#include "async/sleep.h"
#include "runtime/browser_busy.h"

namespace vemra {

BrowserUsage::Lease BrowserUsage::admit_run() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !resting_; });
  // A full house is refused at once, while a rest in progress is waited out above.
  if (runs_ >= max_runs_)
    throw BrowserBusy(BrowserBusy::Kind::Capacity, fmt::format("the browser is busy with {} other runs", runs_));
  ++runs_;
  ++users_;
  return Lease(this);
}

BrowserUsage::Guard BrowserUsage::begin_activity() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !resting_; });
  ++users_;
  return Guard(this);
}

size_t BrowserUsage::active_runs() const {
  const std::lock_guard lock(mutex_);
  return runs_;
}

void BrowserUsage::note_use() {
  const std::lock_guard lock(mutex_);
  last_use_ = Clock::now();
  changed_.notify_all();
}

void BrowserUsage::when_idle_for(Duration period, const std::function<void()>& rest) {
  await_idleness(period);
  // Reopens even if `rest` throws; otherwise newcomers would wait forever. `rest` runs without the
  // mutex, but must not ask for a lease or guard itself.
  const ScopeExit reopen([this] {
    const std::lock_guard lock(mutex_);
    resting_ = false;
    changed_.notify_all();
  });
  rest();
}

void BrowserUsage::await_idleness(Duration period) {
  while (true) {
    std::unique_lock lock(mutex_);
    // `last_use_` is cleared at each rest, so a browser that nobody has used since is not put to
    // rest again.
    changed_.wait(lock, [this] { return users_ == 0 && last_use_; });
    const Instant due = *last_use_ + period;
    if (Clock::now() >= due) {
      last_use_.reset();
      resting_ = true;
      return;
    }
    lock.unlock();
    // A use during the sleep moves the due time, so everything is checked again: with a period of
    // 5 minutes, a use at minute 3 puts it off from minute 5 to minute 8.
    sleep_until(due);
  }
}

void BrowserUsage::leave(bool is_run) {
  const std::lock_guard lock(mutex_);
  if (is_run) --runs_;
  --users_;
  last_use_ = Clock::now();
  changed_.notify_all();
}

}  // namespace vemra
