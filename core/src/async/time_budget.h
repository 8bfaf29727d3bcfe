#pragma once

#include <string>
#include <string_view>

#include "async/cancellation.h"

namespace vemra {

// One time limit for several stages, whose error says at which of them it ran out.
class TimeBudget {
 public:
  // `subject` is what then "timed out".
  TimeBudget(std::string subject, Duration limit) : subject_(std::move(subject)), deadline_(deadline_after(limit)) {}

  // Runs `work` in the time that is left. With none left it fails with "SUBJECT timed out while ACTIVITY", and when
  // the work uses it up, with "SUBJECT timed out OVERRUN".
  template <typename Work>
  auto spend(std::string_view activity, std::string_view overrun, Work&& work) const {
    const Duration left = deadline_ - Clock::now();
    if (left <= Duration::zero()) throw TimedOut("{} timed out while {}", subject_, activity);
    return with_timeout(left, fmt::format("{} timed out {}", subject_, overrun), work);
  }

  template <typename Work>
  auto spend(std::string_view activity, Work&& work) const {
    return spend(activity, fmt::format("while {}", activity), work);
  }

 private:
  std::string subject_;
  Instant deadline_;
};

}  // namespace vemra
