// The time of day, for records. Waits and durations use async/clock.h.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vemra {

using Timestamp = std::chrono::system_clock::time_point;

Timestamp now();
int64_t unix_millis(Timestamp time = now());
int64_t unix_seconds(Timestamp time = now());
// Both stop at the ends of what a `Timestamp` can hold, the years 1678 and 2262.
Timestamp from_unix_millis(int64_t millis);
Timestamp from_unix_seconds(int64_t seconds);

// `pattern` is one for strftime.
std::string format_utc(Timestamp time, const char* pattern);
std::string format_local(Timestamp time, const char* pattern);

struct Rfc3339Style {
  int fraction_digits = 3;
  // Written as "+08:00". Without one the time is in UTC and ends in "Z".
  std::optional<std::chrono::minutes> offset;
};

// "2026-01-31T08:15:00.250Z"
std::string format_rfc3339(Timestamp time = now(), Rfc3339Style style = {});
std::optional<Timestamp> parse_rfc3339(std::string_view text);

}  // namespace vemra
