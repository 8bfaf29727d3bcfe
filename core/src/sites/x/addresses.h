// X's addresses, all built from its one origin, and what a person may type for a post, an account or a tab.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "util/json.h"

namespace vemra::x {

inline constexpr std::string_view SITE_ID = "x";

// "https://x.com" and then `path`.
std::string x_url(std::string_view path);

// The canonical address of a post given as an address or as a bare id of at least five digits.
std::string x_post_url(std::string_view text);
// The id of a status address on any host, if it is one.
std::optional<std::string> x_post_id(std::string_view url);
std::string x_search_url(std::string_view query, std::string_view filter);
// One of "posts", "replies", "reposts", "media", "highlights", "articles" and "likes".
std::string x_profile_tab(std::string_view text);
// A user name, lower-cased and without "@", with the tab that a profile address names.
std::pair<std::string, std::optional<std::string>> parse_x_profile(std::string_view text);
// Whether an address read from the tab is a followers list on X.
bool followers_path(std::string_view url);
// Whether an address is on X, and whether it is the home timeline there.
std::pair<bool, bool> on_x_home(std::string_view url);
// The form in which tab labels compare: no white space, "-" or "_", and lower case.
std::string normalize_label(std::string_view text);
// Where to click: a page script's target only when it is owned and has both coordinates.
std::optional<Json> point_of(const Json& target);

}  // namespace vemra::x
