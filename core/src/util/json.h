#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vemra {

// Sorts its keys. Copy one with `=` or parentheses: braces would wrap it in an array.
using Json = nlohmann::json;
// Keeps its keys in the order of insertion, for records with a declared order.
using OrderedJson = nlohmann::ordered_json;

// Deeper documents are refused, because copying, comparing and printing a value all recurse.
inline constexpr size_t MAX_JSON_DEPTH = 256;

// Parses text from anywhere. Invalid UTF-8 and lone surrogate escapes become U+FFFD. The error gives the kind and the
// position of a fault but none of the input, which may hold a secret.
Json parse_json(std::string_view text);
OrderedJson parse_ordered_json(std::string_view text);
std::optional<Json> try_parse_json(std::string_view text);

// Compact, or indented by two spaces. Unlike `dump`, these repair invalid UTF-8 and never throw.
std::string to_json_text(const Json& value);
std::string to_json_text(const OrderedJson& value);
std::string to_pretty_json(const Json& value);
std::string to_pretty_json(const OrderedJson& value);

// Lenient readers, for values from models, pages and files: what is missing or has another type counts as absent.

// The member of an object, else null. With several keys it descends one level for each.
const Json& member(const Json& value, std::string_view key);
template <typename... Keys>
const Json& member(const Json& value, std::string_view key, std::string_view next, Keys... rest) {
  return member(member(value, key), next, rest...);
}

std::optional<std::string> as_string(const Json& value);
std::optional<bool> as_bool(const Json& value);
std::optional<int64_t> as_integer(const Json& value);
std::optional<uint64_t> as_unsigned(const Json& value);
std::optional<double> as_number(const Json& value);

std::optional<std::string> string_at(const Json& object, std::string_view key);
// The string, or "".
const std::string& text_at(const Json& object, std::string_view key);
// The trimmed string, unless nothing is left of it.
std::optional<std::string> non_blank_at(const Json& object, std::string_view key);
std::optional<bool> bool_at(const Json& object, std::string_view key);
// Whether the member is the boolean true.
bool is_true_at(const Json& object, std::string_view key);
std::optional<int64_t> integer_at(const Json& object, std::string_view key);
std::optional<uint64_t> unsigned_at(const Json& object, std::string_view key);
std::optional<double> number_at(const Json& object, std::string_view key);
// The array's items, or none.
const Json::array_t& array_at(const Json& object, std::string_view key);

}  // namespace vemra

// An empty optional is null.
template <typename T>
struct nlohmann::adl_serializer<std::optional<T>> {
  template <typename AnyJson>
  static void to_json(AnyJson& json, const std::optional<T>& value) {
    json = value ? AnyJson(*value) : AnyJson();
  }
  template <typename AnyJson>
  static void from_json(const AnyJson& json, std::optional<T>& value) {
    value = json.is_null() ? std::nullopt : std::optional<T>(json.template get<T>());
  }
};
