#include "async/condition.h"

#include <algorithm>

#include "async/cancellation.h"

namespace vemra {

void Condition::wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready) {
  // Keeps a distant deadline from overflowing the system's own time type.
  constexpr Duration LONGEST_WAIT = 24h;
  while (!ready()) {
    throw_if_cancelled();
    const Duration left = std::min(Clock::real_time_until(current_deadline()), LONGEST_WAIT);
    if (changed_.wait_for(lock, current_stop_token(), left, std::cref(ready))) return;
  }
}

}  // namespace vemra
