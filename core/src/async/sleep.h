#pragma once

#include <algorithm>

#include "async/clock.h"

namespace vemra {

// Both throw in cancelled work even when there is nothing to wait for, so that a loop that sleeps always ends.
void sleep_for(Duration duration);
void sleep_until(Instant moment);

// Calls `probe` every `interval` until its result tests true or `limit` has passed, and gives the last result. It
// probes at least once, and a last time at the limit. A probe under way is not interrupted by the limit.
template <typename Probe>
auto poll_until(Duration limit, Duration interval, Probe&& probe) {
  const Instant deadline = deadline_after(limit);
  while (true) {
    auto result = probe();
    if (result || Clock::now() >= deadline) return result;
    sleep_until(std::min(deadline_after(interval), deadline));
  }
}

}  // namespace vemra
