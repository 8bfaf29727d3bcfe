/*
 * Vets text before it is typed, so that a caller gets the argument back exactly as given or an
 * Error.
 */
#include "sites/common/typed_text.h"

#include <algorithm>

#include "util/error.h"
#include "util/text.h"

namespace vemra {

void require_typable_text(std::string_view text, std::string_view subject) {
  if (std::ranges::any_of(decode_utf8(text), [](char32_t c) { return c != '\n' && is_control(c); })) {
    throw Error("{} must not contain control characters other than line feeds", subject);
  }
}

std::string typed_text_argument(const Json& arguments, std::string_view subject, size_t max_chars) {
  auto text = string_at(arguments, "text");
  if (!text) throw Error("missing required argument: text");
  // Trimming an empty text gives the same empty text, so the comparison alone would let it
  // through. White space at the ends is refused and not cut off, which keeps the result equal to
  // the argument.
  if (text->empty() || trim(*text) != *text) {
    throw Error("{} must be non-empty and have no leading or trailing whitespace", subject);
  }
  if (count_chars(*text) > max_chars) throw Error("{} must contain at most {} characters", subject, max_chars);
  require_typable_text(*text, subject);
  return std::move(*text);
}

std::string comment_text_argument(const Json& arguments, size_t max_chars) {
  return typed_text_argument(arguments, "comment text", max_chars);
}

}  // namespace vemra
