// Finds elements below `scope` by CSS selectors, as querySelectorAll does. It knows tags, `.class`, `#id`, `[name]`,
// `[name='value']` and `[name$='ending']`, the descendant and child combinators, and lists. Anything else is an error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/html/document.h"

namespace vemra {

// In document order.
std::vector<const HtmlNode*> select_all(const HtmlNode& scope, std::string_view selector);
// Without the matches that lie inside another.
std::vector<const HtmlNode*> select_outermost(const HtmlNode& scope, std::string_view selector);
// Null when nothing matches.
const HtmlNode* select_first(const HtmlNode& scope, std::string_view selector);
// The text of all matches, each part of it once, with its white space collapsed.
std::string selected_text(const HtmlNode& scope, std::string_view selector);

}  // namespace vemra
