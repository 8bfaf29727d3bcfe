// How the tools read their numbers: an integer within its bounds, else the default.
#pragma once

#include <algorithm>
#include <cstdint>

#include "sites/common/arguments.h"

namespace vemra::x {

inline int64_t bounded_count(const Json& input, std::string_view key, int64_t fallback, int64_t low, int64_t high) {
  const Json* value = input.is_object() && input.contains(key) ? &input[std::string(key)] : nullptr;
  if (!value || !value->is_number_integer()) return fallback;
  if (value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return fallback;
  return std::clamp(value->get<int64_t>(), low, high);
}

// `wait_seconds`: 30 unless it is a number, within 1 to 330.
inline double wait_seconds_of(const Json& input) {
  return std::clamp(get_f64(input, "wait_seconds", 30), 1.0, 330.0);
}

inline Duration seconds(double value) {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value));
}

}  // namespace vemra::x
