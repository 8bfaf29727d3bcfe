#include "sites/common/arguments.h"

#include <algorithm>

#include "util/error.h"

namespace vemra {

std::string required_string(const Json& arguments, std::string_view key) {
  if (auto text = non_blank_at(arguments, key)) return std::move(*text);
  throw Error("missing required argument: {}", key);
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
