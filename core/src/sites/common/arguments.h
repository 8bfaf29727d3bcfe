// Reading a site tool's arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/json.h"

namespace vemra {

// Trimmed. Fails when it is missing, blank or no string.
std::string required_string(const Json& arguments, std::string_view key);
// As `required_string`, and fails with "{key} must contain at most {max_chars} characters" for a longer one.
std::string bounded_string(const Json& arguments, std::string_view key, size_t max_chars);

// `fallback` for anything but a number, and anything but an integer.
double get_f64(const Json& arguments, std::string_view key, double fallback);
int64_t get_i64(const Json& arguments, std::string_view key, int64_t fallback);
// As `get_i64`, raised to 1.
size_t get_count(const Json& arguments, std::string_view key, int64_t fallback);

}  // namespace vemra
