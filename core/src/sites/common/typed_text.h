// Checks on text that a tool types into a page in the user's name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/json.h"

namespace vemra {

// Fails with "{subject} must not contain control characters other than line feeds". A carriage return or a tab is
// typed as a key of its own, which can send a form, or leave a text that never matches what was asked.
void require_typable_text(std::string_view text, std::string_view subject = "text");

// The `text` argument of something written in the user's name, taken as given: non-empty, without white space around
// it, at most `max_chars` code points and typable. `subject` names it in errors, as in "post text".
std::string typed_text_argument(const Json& arguments, std::string_view subject, size_t max_chars);
// The same for a comment.
std::string comment_text_argument(const Json& arguments, size_t max_chars);

}  // namespace vemra
