#include "sites/common/arguments.h"

#include <algorithm>

#include "util/error.h"
#include "util/text.h"

namespace vemra {

std::string required_string(const Json& arguments, std::string_view key) {
  if (auto text = non_blank_at(arguments, key)) return std::move(*text);
  throw Error("missing required argument: {}", key);
}

std::string bounded_string(const Json& arguments, std::string_view key, size_t max_chars) {
  std::string text = required_string(arguments, key);
  if (count_chars(text) > max_chars) throw Error("{} must contain at most {} characters", key, max_chars);
  return text;
}

double get_f64(const Json& arguments, std::string_view key, double fallback) {
  return number_at(arguments, key).value_or(fallback);
}

int64_t get_i64(const Json& arguments, std::string_view key, int64_t fallback) {
  return integer_at(arguments, key).value_or(fallback);
}

size_t get_count(const Json& arguments, std::string_view key, int64_t fallback) {
  return std::max<int64_t>(get_i64(arguments, key, fallback), 1);
}

}  // namespace vemra
