/*
 * Reads typed values out of a call's JSON. Each getter goes through `required`, which pairs a
 * converter with the words for the expected type; the optional ones first ask whether the value is
 * absent.
 */
#include "commands/arguments.h"

#include <algorithm>

#include "util/error.h"

namespace vemra {
namespace {

// One wrong element refuses the whole list, as in `["a", 1]`. An empty array passes and gives an
// empty list, which is not the same as none.
std::optional<std::vector<std::string>> as_strings(const Json& value) {
  if (!value.is_array() || !std::all_of(value.begin(), value.end(), std::mem_fn(&Json::is_string))) return std::nullopt;
  return value.get<std::vector<std::string>>();
}

}  // namespace

// `convert` gives an empty optional for a wrong type. A missing key and an explicit null both
// fail, but with different reasons: the null reads "invalid type: null, expected a string".
template <typename Convert>
auto Arguments::required(std::string_view key, std::string_view expected, Convert convert) const {
  const Json& given = member(values_, key);
  if (auto value = convert(given)) return std::move(*value);

  // The reason names the type alone, because the value may be a secret.
  const std::string reason = values_.contains(key)
                                 ? fmt::format("invalid type: {}, expected {}", given.type_name(), expected)
                                 : fmt::format("command {} missing required key {}", command_, key);
  throw Error("invalid args `{}` for command `{}`: {}", key, command_, reason);
}

std::string Arguments::string(std::string_view key) const {
  return required(key, "a string", as_string);
}

bool Arguments::boolean(std::string_view key) const {
  return required(key, "a boolean", as_bool);
}

uint64_t Arguments::unsigned_integer(std::string_view key) const {
  return required(key, "an unsigned integer", as_unsigned);
}

std::optional<std::string> Arguments::optional_string(std::string_view key) const {
  // Only absence gives an empty result. A number under this key still throws.
  if (is_absent(key)) return std::nullopt;
  return string(key);
}

std::optional<bool> Arguments::optional_boolean(std::string_view key) const {
  if (is_absent(key)) return std::nullopt;
  return boolean(key);
}

std::optional<std::vector<std::string>> Arguments::optional_strings(std::string_view key) const {
  if (is_absent(key)) return std::nullopt;
  return required(key, "a list of strings", as_strings);
}

}  // namespace vemra
