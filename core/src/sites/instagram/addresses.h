// The forms in which a person or the model names an Instagram post or profile, each made one safe canonical address:
// https on the site, without credentials, query or fragment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/url.h"
#include "util/json.h"

namespace vemra::instagram {

inline constexpr std::string_view SITE_ID = "instagram";

// "https://www.instagram.com" and then `path`.
std::string instagram_url(std::string_view path = "/");

// Fails unless the address is https on the site or below it, without a user or a password.
void validate_instagram_origin(const Url& url);
// Of an absolute address whose path is /p/CODE/, /reel/CODE/ or /OWNER/p|reel/CODE/.
std::optional<std::string> instagram_post_shortcode(std::string_view address);
// From an address, or from a bare shortcode of five characters or more.
std::string instagram_post_url(std::string_view input);
// Letters, digits, "." and "_", neither a word of the site's own paths nor dots alone, which would be the home page.
bool valid_instagram_username(std::string_view name);
// From an address of a profile or its Reels tab, or from a name with or without "@".
std::string instagram_profile_url(std::string_view input);

}  // namespace vemra::instagram
