/*
 * Decodes UTF-8 and builds the counting, cutting, trimming, splitting and quoting of text on that.
 * Forward walks take one char at a time through `decode_first`, mostly by way of `pop_char`, and
 * walks from the end use `start_of_last_char`. An invalid sequence counts as one char and always
 * takes at least one byte, so these loops end on any input. Character classes, lower case and
 * encoding come from utf8proc. Functions that return views point into the caller's text, which
 * must outlive them.
 */
#include "util/text.h"

#include <utf8proc.h>

#include <algorithm>

namespace vemra {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// `character` is empty for an invalid sequence, and `size` then tells how many bytes to skip.
struct Decoded {
  std::optional<char32_t> character;
  size_t size;
};

bool is_continuation(char byte) {
  return (byte & 0xC0) == 0x80;
}

// An invalid sequence takes the longest run of bytes that could have begun a valid one, as in a browser.
Decoded decode_first(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1};
  // Bytes 0x80 to 0xBF only continue a char, 0xC0 and 0xC1 could only begin overlong forms, and
  // those above 0xF4 would exceed U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return {std::nullopt, 1};

  const size_t size = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // Narrower bounds on the second byte rule out overlong forms, surrogates and values beyond U+10FFFF.
  unsigned char lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four. For 0xE2 that gives 2.
  char32_t character = lead & (0x7F >> size);
  for (size_t index = 1; index < size; ++index) {
    // A missing byte reads as 0, which is out of bounds, so a text cut off inside a char ends as
    // one invalid sequence: E2 82 yields size 2.
    const auto byte = static_cast<unsigned char>(index < text.size() ? text[index] : 0);
    if (byte < lowest || byte > highest) return {std::nullopt, index};
    character = character << 6 | (byte & 0x3F);
    // Only the second byte has narrowed bounds, so the full continuation range applies from the
    // third on.
    lowest = 0x80;
    highest = 0xBF;
  }
  return {character, size};
}

size_t valid_prefix_size(std::string_view bytes) {
  size_t valid = 0;
  while (valid < bytes.size()) {
    const auto [character, size] = decode_first(bytes.substr(valid));
    if (!character) break;
    valid += size;
  }
  return valid;
}

// Steps back over at most three continuation bytes, then decodes forward to confirm that the char
// found ends exactly at the end of the text. If it does not, the last byte stands alone: for "a"
// followed by 0x80 the step back reaches "a", whose size of 1 falls short of 2, so the answer is
// 1. The text must not be empty, or the subtraction wraps.
size_t start_of_last_char(std::string_view text) {
  size_t start = text.size() - 1;
  while (start > 0 && text.size() - start < 4 && is_continuation(text[start])) --start;
  return start + decode_first(text.substr(start)).size == text.size() ? start : text.size() - 1;
}

// Relies on utf8proc numbering related categories consecutively, so that a range covers a whole
// group.
bool has_category(char32_t character, utf8proc_category_t first, utf8proc_category_t last) {
  const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(character));
  return category >= first && category <= last;
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}
char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  return valid_prefix_size(bytes) == bytes.size();
}

std::string repair_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const size_t valid = valid_prefix_size(bytes);
    text += bytes.substr(0, valid);
    bytes.remove_prefix(valid);
    // What follows the valid prefix begins with an invalid sequence, so this removes it and
    // appends U+FFFD.
    if (!bytes.empty()) text += encode_utf8(pop_char(bytes));
  }
  return text;
}

char32_t pop_char(std::string_view& text) {
  const auto [character, size] = decode_first(text);
  text.remove_prefix(size);
  return character.value_or(REPLACEMENT);
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string characters;
  while (!text.empty()) characters += pop_char(text);
  return characters;
}

std::string encode_utf8(char32_t character) {
  const auto code = static_cast<utf8proc_int32_t>(character);
  utf8proc_uint8_t bytes[4];
  // Surrogates and values beyond U+10FFFF have no UTF-8 form and are written as U+FFFD, which
  // keeps the output valid.
  const auto size = utf8proc_encode_char(utf8proc_codepoint_valid(code) ? code : REPLACEMENT, bytes);
  return {bytes, bytes + size};
}

std::string encode_utf8(std::u32string_view characters) {
  std::string text;
  for (const char32_t character : characters) text += encode_utf8(character);
  return text;
}

size_t count_chars(std::string_view text) {
  size_t count = 0;
  for (; !text.empty(); ++count) pop_char(text);
  return count;
}

std::string_view first_chars(std::string_view text, size_t count) {
  // A char takes at least one byte, so a text of at most `count` bytes needs no decoding.
  if (text.size() <= count) return text;
  std::string_view rest = text;
  for (; count > 0 && !rest.empty(); --count) pop_char(rest);
  return text.substr(0, text.size() - rest.size());
}

std::string_view last_chars(std::string_view text, size_t count) {
  size_t start = text.size();
  for (; count > 0 && start > 0; --count) start = start_of_last_char(text.substr(0, start));
  return text.substr(start);
}

std::string_view first_bytes(std::string_view text, size_t size) {
  // This return also guarantees that `text[size]` exists in the loop below. That loop backs up
  // while the cut would fall before a continuation byte: a two-byte char cut at 1 gives 0.
  if (text.size() <= size) return text;
  while (size > 0 && is_continuation(text[size])) --size;
  return text.substr(0, size);
}

std::string truncate_chars(std::string_view text, size_t limit, std::string_view marker) {
  std::string kept(first_chars(text, limit));
  // The marker comes on top of the limit: "abcde" with a limit of 3 keeps "abc" and then adds the
  // marker.
  if (kept.size() < text.size()) kept += marker;
  return kept;
}

bool is_whitespace(char32_t character) {
  // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
  if (character < 0x80) return character == ' ' || (character >= '\t' && character <= '\r');
  // U+0085 is tested by itself because Unicode files it under control characters, not separators.
  return character == 0x85 || has_category(character, UTF8PROC_CATEGORY_ZS, UTF8PROC_CATEGORY_ZP);
}

bool is_control(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

bool is_alphabetic(char32_t character) {
  return has_category(character, UTF8PROC_CATEGORY_LU, UTF8PROC_CATEGORY_LO);
}

bool is_alphanumeric(char32_t character) {
  return is_alphabetic(character) || has_category(character, UTF8PROC_CATEGORY_ND, UTF8PROC_CATEGORY_NO);
}

std::string_view trim(std::string_view text) {
  return trim_end(trim_start(text));
}

std::string_view trim_start(std::string_view text) {
  // `rest` runs one char ahead, and `text` follows only when that char was white space, so the
  // first other char is kept.
  for (std::string_view rest = text; !rest.empty() && is_whitespace(pop_char(rest));) text = rest;
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    const size_t start = start_of_last_char(text);
    // `last` is a separate view because `pop_char` shortens its argument, while `text` must stay
    // whole if the loop stops here.
    if (std::string_view last = text.substr(start); !is_whitespace(pop_char(last))) break;
    text = text.substr(0, start);
  }
  return text;
}

std::string_view trim(std::string_view text, std::string_view characters) {
  return trim_end(trim_start(text, characters), characters);
}

std::string_view trim_start(std::string_view text, std::string_view characters) {
  // The search gives `npos` when every char is to be removed, and `substr` would throw on that, so
  // it is capped to the size.
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view trim_end(std::string_view text, std::string_view characters) {
  const size_t last = text.find_last_not_of(characters);
  return text.substr(0, last == text.npos ? 0 : last + 1);
}

bool is_blank(std::string_view text) {
  return trim_start(text).empty();
}

std::optional<std::string> non_blank(std::string_view text) {
  if (is_blank(text)) return std::nullopt;
  return std::string(trim(text));
}

std::string collapse_whitespace(std::string_view text) {
  return join(split_whitespace(text), " ");
}

std::string to_lower(std::string_view text) {
  std::string lower;
  // Decodes and encodes again, since a lower-case char may differ in byte length from its
  // original. Invalid sequences therefore come out as U+FFFD.
  lower.reserve(text.size());
  while (!text.empty()) lower += encode_utf8(utf8proc_tolower(static_cast<utf8proc_int32_t>(pop_char(text))));
  return lower;
}

std::string to_ascii_lower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), ascii_lower);
  return lower;
}

std::string to_ascii_upper(std::string_view text) {
  std::string upper(text);
  std::ranges::transform(upper, upper.begin(), ascii_upper);
  return upper;
}

bool equals_ignoring_ascii_case(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right, {}, ascii_lower, ascii_lower);
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != text.npos;
}

bool contains_any(std::string_view text, std::initializer_list<std::string_view> parts) {
  return std::ranges::any_of(parts, [&](std::string_view part) { return contains(text, part); });
}

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> choices) {
  return std::ranges::find(choices, text) != choices.end();
}

std::optional<std::string_view> strip_prefix(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  return text.substr(prefix.size());
}

std::optional<std::string_view> strip_suffix(std::string_view text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return std::nullopt;
  return text.substr(0, text.size() - suffix.size());
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` leaves the text unchanged, because `split` then returns it as a single piece.
  return join(split(text, from), to);
}

// There is always at least one piece: "a,,b" gives "a", "" and "b", and an empty text gives one
// empty piece.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  while (const auto halves = split_once(text, separator)) {
    pieces.push_back(halves->first);
    text = halves->second;
  }
  pieces.push_back(text);
  return pieces;
}

std::optional<std::pair<std::string_view, std::string_view>> split_once(std::string_view text,
                                                                        std::string_view separator) {
  const size_t position = text.find(separator);
  // An empty separator would match at position 0 and remove nothing, so the loop in `split` would
  // never end.
  if (separator.empty() || position == text.npos) return std::nullopt;
  return std::pair(text.substr(0, position), text.substr(position + separator.size()));
}

std::vector<std::string_view> split_whitespace(std::string_view text) {
  std::vector<std::string_view> words;
  for (text = trim_start(text); !text.empty(); text = trim_start(text)) {
    const std::string_view start = text;
    for (std::string_view rest = text; !rest.empty() && !is_whitespace(pop_char(rest));) text = rest;
    // `text` now begins just after the word, so the difference in size is the word's length.
    words.push_back(start.substr(0, start.size() - text.size()));
  }
  return words;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (const auto halves = split_once(text, "\n")) {
    // The "\r" goes only when a "\n" follows it: "a\r\nb\n" gives "a" and "b", while a final "b\r"
    // keeps its "\r".
    lines.push_back(strip_suffix(halves->first, "\r").value_or(halves->first));
    text = halves->second;
  }
  if (!text.empty()) lines.push_back(text);
  return lines;
}

std::string in_quotes(std::string_view text) {
  // The two strings run in parallel: the char at an index here is written as a backslash and the
  // letter at that index in `ESCAPES`.
  constexpr std::u32string_view ESCAPED = U"\"\\\n\r\t";
  constexpr std::string_view ESCAPES = "\"\\nrt";
  std::string quoted = "\"";
  for (const char32_t character : decode_utf8(text)) {
    if (const size_t index = ESCAPED.find(character); index != ESCAPED.npos) {
      quoted += {'\\', ESCAPES[index]};
    } else if (is_control(character)) {
      quoted += fmt::format("\\u{{{:x}}}", static_cast<uint32_t>(character));
    } else {
      quoted += encode_utf8(character);
    }
  }
  return quoted + '"';
}

}  // namespace vemra
