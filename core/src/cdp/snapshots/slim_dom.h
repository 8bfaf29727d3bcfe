#pragma once

#include <string>
#include <string_view>

namespace vemra {

// A page's HTML for reading: without the content of its head and its SVG images, and without scripts, styles and
// noscript blocks. It matches text and does not parse, so it expects the lower-case tags that a browser serialises.
std::string slim_dom(std::string_view html);

}  // namespace vemra
