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

std::string comment_text_argument(const Json& arguments, size_t max_chars) {
  auto text = string_at(arguments, "text");
  if (!text) throw Error("missing required argument: text");
  if (text->empty() || trim(*text) != *text) {
    throw Error("comment text must be non-empty and have no leading or trailing whitespace");
  }
  if (count_chars(*text) > max_chars) throw Error("comment text must contain at most {} characters", max_chars);
  require_typable_text(*text, "comment text");
  return std::move(*text);
}

}  // namespace vemra
