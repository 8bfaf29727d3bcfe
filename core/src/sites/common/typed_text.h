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

// The `text` argument of a comment, taken as given: non-empty, without white space around it, at most `max_chars`
// code points and typable.
std::string comment_text_argument(const Json& arguments, size_t max_chars);

}  // namespace vemra
