#pragma once

#include <chrono>
#include <cstdint>

namespace vemra {

using namespace std::chrono_literals;

// The steady clock that every wait and time limit reads.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<Clock>;
  static constexpr bool is_steady = true;

  static time_point now();
  // The real time that passes until this clock reads `moment`; zero when that is past.
  static duration real_time_until(time_point moment);
  // Makes the clock run `factor` times as fast as real time. A wait that has begun keeps its old pace.
  static void set_speed(double factor);
};

using Duration = Clock::duration;
using Instant = Clock::time_point;

inline constexpr Duration NO_LIMIT = Duration::max();
inline constexpr Instant NEVER = Instant::max();

// The moment that is `limit` from now, or `NEVER` if that is out of reach.
Instant deadline_after(Duration limit);
// Takes any number from outside: a negative one or NaN gives zero, and a huge one `NO_LIMIT`.
Duration from_seconds(double seconds);
double to_seconds(Duration duration);
int64_t to_millis(Duration duration);
int64_t millis_since(Instant start);

}  // namespace vemra
