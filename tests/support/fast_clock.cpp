#include "support/fast_clock.h"

#include "async/sleep.h"

namespace vemra::test {

FastClockUntil::FastClockUntil(Instant end, double speed) {
  Clock::set_speed(speed);
  slowing_.emplace([end] {
    sleep_until(end);
    Clock::set_speed(1);
  });
}

FastClockUntil::~FastClockUntil() {
  slowing_.reset();
  Clock::set_speed(1);
}

}  // namespace vemra::test
