/*
 * Runs an adjustable clock on top of the steady clock, and converts between durations and plain
 * numbers. One mutex guards the pace, so a reader sees either the old speed or the new one, whole.
 */
#include "async/clock.h"

#include <algorithm>
#include <mutex>

namespace vemra {
namespace {

using RealClock = std::chrono::steady_clock;

// The clock read `reading` at the real time `since`, and has run at `speed` from then on.
struct Pace {
  RealClock::time_point since;
  Instant reading;
  double speed = 1;

  Instant at(RealClock::time_point real) const {
    return reading + std::chrono::duration_cast<Duration>((real - since) * speed);
  }
};

constinit std::mutex pace_mutex;
constinit Pace pace;

}  // namespace

Instant Clock::now() {
  const std::lock_guard lock(pace_mutex);
  return pace.at(RealClock::now());
}

Duration Clock::real_time_until(Instant moment) {
  const std::lock_guard lock(pace_mutex);
  const Instant current = pace.at(RealClock::now());
  // The distance on this clock is divided by its speed: 10 s away at speed 2 is 5 s of real time.
  return from_seconds(to_seconds(std::max(moment, current) - current) / pace.speed);
}

void Clock::set_speed(double factor) {
  const std::lock_guard lock(pace_mutex);
  const auto real = RealClock::now();
  // Starts the new pace at the current reading, so that a change of speed makes no jump.
  pace = {real, pace.at(real), factor};
}

Instant deadline_after(Duration limit) {
  const Instant current = Clock::now();
  // Compares before adding, since `current + NO_LIMIT` would overflow.
  return limit >= NEVER - current ? NEVER : current + limit;
}

Duration from_seconds(double seconds) {
  // The negated test also catches NaN, which `seconds <= 0` would let through.
  if (!(seconds > 0)) return 0s;
  // The one-second margin keeps the rounding below from overflowing near the limit.
  if (seconds >= to_seconds(NO_LIMIT) - 1) return NO_LIMIT;
  return std::chrono::round<Duration>(std::chrono::duration<double>(seconds));
}

double to_seconds(Duration duration) {
  return std::chrono::duration<double>(duration).count();
}

int64_t to_millis(Duration duration) {
  return duration / 1ms;
}

int64_t millis_since(Instant start) {
  return to_millis(Clock::now() - start);
}

}  // namespace vemra
