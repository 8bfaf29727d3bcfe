#pragma once

#include <string_view>

#include "net/url.h"
#include "util/json.h"

namespace vemra::github {

// Describes a page of GitHub's site. A trending or topic page gives its cards, with the `kind` "trending",
// "trending_developers" or "topic". Any other gives its text and links as "html_text", and so does one of those on
// which no card is found, with a `warning`.
Json extract(const Url& page_url, std::string_view html);

}  // namespace vemra::github
