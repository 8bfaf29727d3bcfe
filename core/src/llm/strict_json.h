// Readers for replies and records, where a value of the wrong type must fail rather than count as absent. They fill the
// gaps in `Json::get`, which would take -1 or 0.5 for a count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "util/error.h"
#include "util/json.h"

namespace vemra {

inline uint64_t required_count(const Json& object, const char* key) {
  const auto count = as_unsigned(object.at(key));
  if (!count) throw Error("{} is not a count", key);
  return *count;
}

// Null counts as absent in these two.

inline std::optional<uint64_t> optional_count(const Json& object, const char* key) {
  if (member(object, key).is_null()) return std::nullopt;
  return required_count(object, key);
}

template <typename Value>
std::optional<Value> optional_field(const Json& object, const char* key) {
  return member(object, key).get<std::optional<Value>>();
}

inline const Json& require_object(const Json& value, const char* name) {
  if (!value.is_object()) throw Error("{} is not an object", name);
  return value;
}

inline const Json::array_t& require_array(const Json& value, const char* name) {
  if (!value.is_array()) throw Error("{} is not an array", name);
  return value.get_ref<const Json::array_t&>();
}

}  // namespace vemra
