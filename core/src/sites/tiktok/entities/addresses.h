// The site's addresses: which are its own, which name a video or a creator, and those that the tools open.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/url.h"

namespace vemra::tiktok {

// The id of the site and of its skill package.
inline constexpr std::string_view SITE_ID = "tiktok";

// "https://WEB_HOST" and then `path`.
std::string tiktok_url(std::string_view path);
std::string tiktok_home_url();

// Trimmed, with "https:" or "https://" put before a "//", "www." or short-link address.
std::string normalize_tiktok_url(std::string_view text);
// An https address on the site's domain or under it, without user, password or port.
std::optional<Url> parse_tiktok_url(std::string_view text);
bool is_tiktok_url(std::string_view text);

// What follows the first "/video/", else the first "/player/v1/", up to "/", "?", "&" or "#"; else "".
std::string extract_video_id(std::string_view text);
// What follows the first "/@", up to the same ends; else "".
std::string extract_handle(std::string_view text);

// The address to open for a video: a bare id becomes its player page; a site address must name a video or be a
// short link. Fails with "invalid TikTok video id or URL".
std::string tiktok_video_url(std::string_view locator);
// The address to open for a creator: a handle (with any "@" before it) becomes its profile; a site address must name
// a valid handle, and is kept as it is. Fails with "invalid TikTok author handle or URL".
std::string tiktok_author_url(std::string_view locator);

// "https://WEB_HOST/search?q=QUERY", every byte but letters, digits and "-._~" encoded.
std::string tiktok_search_url(std::string_view query);
// Whether the address is the site's search page for exactly `query`.
bool tiktok_search_matches(std::string_view url, std::string_view query);

}  // namespace vemra::tiktok
