/*
 * Parses, prints and reads JSON values. Parsing first checks the raw text for depth and NULs, then
 * tries the library without exceptions, and only after a failure repairs the text and parses
 * again, which either succeeds or gives the message. Printing goes through print_json. The readers
 * build on member(), which answers a shared null for what is absent, so lookups can be chained
 * unchecked. References they return point into the document and must not outlive it.
 */
#include "util/json.h"

#include "util/error.h"
#include "util/json_printer.h"
#include "util/text.h"

namespace vemra {
namespace {

// The position of the quote that closes the string opened at `start`, or the end of the text.
size_t end_of_string(std::string_view text, size_t start) {
  for (size_t quote = text.find('"', start + 1); quote != text.npos; quote = text.find('"', quote + 1)) {
    // An odd run of backslashes escapes the quote and an even run does not. In "a\\" the last
    // quote is at 4 and the last byte that is no backslash at 1, so 4 - 1 - 1 = 2 and the string
    // ends. The opening quote always stops the backward search.
    const size_t backslashes = quote - 1 - text.find_last_not_of('\\', quote - 1);
    if (backslashes % 2 == 0) return quote;
  }
  return text.size();
}

// Refuses what the parser would accept to our cost: endless nesting, and a NUL, which it takes for the end.
void check_structure(std::string_view text) {
  size_t depth = 0;
  for (size_t index = 0; index < text.size(); ++index) {
    const char byte = text[index];
    if (byte == '"') {
      // Brackets inside a string do not nest. An unclosed string moves the index to the end, which
      // finishes the loop.
      index = end_of_string(text, index);
    } else if (byte == '[' || byte == '{') {
      // Level 256 still passes and level 257 is refused.
      if (++depth > MAX_JSON_DEPTH) throw Error("JSON is nested more than {} levels deep", MAX_JSON_DEPTH);
    } else if (byte == ']' || byte == '}') {
      // A surplus closing bracket is left for the parser to report; counting below zero would wrap
      // the unsigned depth.
      if (depth > 0) --depth;
    } else if (byte == '\0') {
      throw Error("parse error at byte {}: unexpected NUL", index + 1);
    }
  }
}

// The UTF-16 unit that a "\uXXXX" at `position` stands for, or 0.
unsigned escaped_unit(std::string_view text, size_t position) {
  if (position + 6 > text.size() || text.substr(position, 2) != "\\u") return 0;
  unsigned unit = 0;
  // Conversion stops at a bad digit, and fewer than four digits stay below 0xD800, so a malformed
  // escape is not taken for a surrogate and is left to the parser.
  std::from_chars(text.data() + position + 2, text.data() + position + 6, unit, 16);
  return unit;
}

std::string replace_lone_surrogates(std::string text) {
  const auto is_high = [](unsigned unit) { return (unit & 0xFC00) == 0xD800; };
  const auto is_low = [](unsigned unit) { return (unit & 0xFC00) == 0xDC00; };
  for (size_t escape = text.find('\\'); escape != text.npos; escape = text.find('\\', escape + 2)) {
    const unsigned unit = escaped_unit(text, escape);
    if (is_high(unit) && is_low(escaped_unit(text, escape + 6))) {
      escape += 6;
    } else if (is_high(unit) || is_low(unit)) {
      // Four digits replace four, so the text keeps its length and `escape` its meaning.
      text.replace(escape + 2, 4, "fffd");
    }
  }
  return text;
}

// The library's message, less its own label and its quotation of the input.
std::string describe(const Json::exception& failure) {
  // For example, "[json.exception.out_of_range.406] number overflow parsing '1e999'" becomes
  // "number overflow". A quotation that is not found gives npos, which keeps the whole message.
  std::string_view message = failure.what();
  if (const auto labelled = split_once(message, "] ")) message = labelled->second;
  for (const std::string_view quotation : {"; last read", " parsing '"})
    message = message.substr(0, message.find(quotation));
  return std::string(message);
}

template <typename AnyJson>
AnyJson parse(std::string_view text) {
  check_structure(text);
  // Nearly all text needs no repair, so it is not copied for one.
  if (AnyJson value = AnyJson::parse(text, nullptr, false); !value.is_discarded()) return value;
  try {
    return AnyJson::parse(replace_lone_surrogates(repair_utf8(text)));
  } catch (const Json::exception& failure) {
    throw Error(describe(failure));
  }
}

template <typename AnyJson>
std::string print(const AnyJson& value, int indent) {
  std::string text;
  print_json(text, value, indent);
  return text;
}

}  // namespace

Json parse_json(std::string_view text) {
  return parse<Json>(text);
}

OrderedJson parse_ordered_json(std::string_view text) {
  return parse<OrderedJson>(text);
}

std::optional<Json> try_parse_json(std::string_view text) {
  try {
    return std::optional<Json>(std::in_place, parse_json(text));
  } catch (const Error&) {
    // Only Error is caught, so a failure such as running out of memory still reaches the caller.
    return std::nullopt;
  }
}

std::string to_json_text(const Json& value) {
  // A negative indent means compact; zero would still break the lines.
  return print(value, -1);
}
std::string to_json_text(const OrderedJson& value) {
  return print(value, -1);
}
std::string to_pretty_json(const Json& value) {
  return print(value, 2);
}
std::string to_pretty_json(const OrderedJson& value) {
  return print(value, 2);
}

const Json& member(const Json& value, std::string_view key) {
  static const Json ABSENT;
  // On anything but an object, find() answers end(), so arrays, scalars and null all lead to
  // ABSENT.
  const auto found = value.find(key);
  return found == value.end() ? ABSENT : *found;
}

std::optional<std::string> as_string(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

std::optional<bool> as_bool(const Json& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value.get<bool>();
}

std::optional<int64_t> as_integer(const Json& value) {
  // An empty optional compares less than any number, so -5, which as_unsigned refuses, passes this
  // check. 9223372036854775808 is one above INT64_MAX and is refused.
  if (!value.is_number_integer() || as_unsigned(value) > uint64_t{INT64_MAX}) return std::nullopt;
  return value.get<int64_t>();
}

std::optional<uint64_t> as_unsigned(const Json& value) {
  // The library stores integers as signed or unsigned. A signed one counts here when it is not
  // negative, such as a Json made from the int 5.
  if (!value.is_number_integer() || (!value.is_number_unsigned() && value.get<int64_t>() < 0)) return std::nullopt;
  return value.get<uint64_t>();
}

std::optional<double> as_number(const Json& value) {
  // Integers count too, but beyond 2^53 the double may be rounded.
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

std::optional<std::string> string_at(const Json& object, std::string_view key) {
  return as_string(member(object, key));
}

const std::string& text_at(const Json& object, std::string_view key) {
  static const std::string ABSENT;
  const Json& value = member(object, key);
  return value.is_string() ? value.get_ref<const std::string&>() : ABSENT;
}

std::optional<std::string> non_blank_at(const Json& object, std::string_view key) {
  return non_blank(text_at(object, key));
}

std::optional<bool> bool_at(const Json& object, std::string_view key) {
  return as_bool(member(object, key));
}

bool is_true_at(const Json& object, std::string_view key) {
  // The string "true" and the number 1 both give false.
  return bool_at(object, key).value_or(false);
}

std::optional<int64_t> integer_at(const Json& object, std::string_view key) {
  return as_integer(member(object, key));
}

std::optional<uint64_t> unsigned_at(const Json& object, std::string_view key) {
  return as_unsigned(member(object, key));
}

std::optional<double> number_at(const Json& object, std::string_view key) {
  return as_number(member(object, key));
}

const Json::array_t& array_at(const Json& object, std::string_view key) {
  static const Json::array_t ABSENT;
  const Json& value = member(object, key);
  return value.is_array() ? value.get_ref<const Json::array_t&>() : ABSENT;
}

}  // namespace vemra
