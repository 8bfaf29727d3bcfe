/*
 * Builds file name parts by replacing characters one for one; labels and components share the
 * trimmed form, while extensions skip the trimming.
 */
#include "agent/records/safe_names.h"

#include "util/text.h"

namespace vemra {
namespace {

std::string underscore_all_but(std::string_view text, std::u32string_view punctuation) {
  // Decoded first, so that a character of several bytes becomes one underscore, not several.
  std::u32string characters = decode_utf8(text);
  for (char32_t& character : characters) {
    if (!is_alphanumeric(character) && punctuation.find(character) == punctuation.npos) character = '_';
  }
  return encode_utf8(characters);
}

}  // namespace

std::string sanitize_label(std::string_view label, std::string_view fallback) {
  const std::string mapped = underscore_all_but(label, U"-");
  const std::string_view kept = trim(mapped, "_");
  return std::string(kept.empty() ? fallback : kept);
}

std::string safe_component(std::string_view name, std::string_view fallback) {
  // The cut comes after the trim, so 47 letters, a space and more text give a name ending in "_".
  return std::string(first_chars(sanitize_label(name, fallback), 48));
}

std::string safe_extension(std::string_view extension) {
  return extension.empty() ? ".bin" : underscore_all_but(extension, U".-");
}

}  // namespace vemra
