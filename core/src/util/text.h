// Text is UTF-8. A "char" here is a code point, and white space and case follow Unicode unless a name says "ascii".
#pragma once

#include <fmt/format.h>

#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemra {

bool is_valid_utf8(std::string_view bytes);
// Turns each invalid sequence into U+FFFD. Bytes from outside pass through this before they are used as text.
std::string repair_utf8(std::string_view bytes);

// Removes the first char from `text`, which must not be empty. An invalid sequence reads as U+FFFD.
char32_t pop_char(std::string_view& text);
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(char32_t character);
std::string encode_utf8(std::u32string_view characters);

size_t count_chars(std::string_view text);
std::string_view first_chars(std::string_view text, size_t count);
std::string_view last_chars(std::string_view text, size_t count);
// The longest beginning of at most `size` bytes that does not end inside a char.
std::string_view first_bytes(std::string_view text, size_t size);
// `text` if it has at most `limit` chars, else its first `limit` chars and then `marker`.
std::string truncate_chars(std::string_view text, size_t limit, std::string_view marker = "…");

bool is_whitespace(char32_t character);
bool is_control(char32_t character);
bool is_alphabetic(char32_t character);
bool is_alphanumeric(char32_t character);
constexpr bool is_ascii_digit(char32_t c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_ascii_letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool is_ascii_alphanumeric(char32_t c) {
  return is_ascii_digit(c) || is_ascii_letter(c);
}
constexpr bool is_ascii_hex_digit(char32_t c) {
  return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// These return views into their argument.
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
// The same, removing any of the ASCII `characters` in place of white space.
std::string_view trim(std::string_view text, std::string_view characters);
std::string_view trim_start(std::string_view text, std::string_view characters);
std::string_view trim_end(std::string_view text, std::string_view characters);

bool is_blank(std::string_view text);
// The trimmed text, unless nothing is left of it.
std::optional<std::string> non_blank(std::string_view text);
// The words of `text`, joined by single spaces.
std::string collapse_whitespace(std::string_view text);

std::string to_lower(std::string_view text);
std::string to_ascii_lower(std::string_view text);
std::string to_ascii_upper(std::string_view text);
bool equals_ignoring_ascii_case(std::string_view left, std::string_view right);

bool contains(std::string_view text, std::string_view part);
bool contains_any(std::string_view text, std::initializer_list<std::string_view> parts);
bool is_one_of(std::string_view text, std::initializer_list<std::string_view> choices);
// What is left of `text` without the prefix or suffix, if it has it.
std::optional<std::string_view> strip_prefix(std::string_view text, std::string_view prefix);
std::optional<std::string_view> strip_suffix(std::string_view text, std::string_view suffix);
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// Every piece between separators, the empty ones included.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);
// What stands before and after the first separator, if there is one.
std::optional<std::pair<std::string_view, std::string_view>> split_once(std::string_view text,
                                                                        std::string_view separator);
std::vector<std::string_view> split_whitespace(std::string_view text);
// Lines without their "\n" or "\r\n". A line ending at the very end starts no further line.
std::vector<std::string_view> split_lines(std::string_view text);

template <typename Range>
std::string join(const Range& items, std::string_view separator) {
  return fmt::format("{}", fmt::join(items, separator));
}

// `text` in double quotes with its quotes, backslashes and control characters escaped, for use in a message.
std::string in_quotes(std::string_view text);

// The number that the whole of `text` spells, if it does and the number fits.
template <typename Number>
std::optional<Number> parse_number(std::string_view text) {
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  Number value{};
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace vemra
