// The site's addresses: which are its own, how a work, a creator or a search is addressed, and what an address names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/url.h"

namespace vemra::dy {

// The id of the site and of its skill package.
inline constexpr std::string_view SITE_ID = "dy";

// "https://WEB_HOST/".
std::string douyin_home_url();

// Trimmed, with "//…" given https and "/…" given the web host.
std::string normalize_douyin_url(std::string_view text);
// An https address without credentials or a port, on the main domain, the sharing domain or under either.
std::optional<Url> parse_douyin_url(std::string_view text);
bool is_douyin_url(std::string_view text);

// What follows "/video/", "/note/" or "/share/video/" (the first marker that gives something), else "". The whole text
// is searched, its query too, and the id need not be digits.
std::string extract_video_id(std::string_view text);
// What follows "/user/": a sec_uid, or "self" for the signed-in account's own links.
std::string extract_author_id(std::string_view text);

// The address to open for a work id or a work's address; a short link stays as it is, for the browser to follow.
// Fails with "invalid Douyin video id or URL".
std::string douyin_video_url(std::string_view locator);
// The same for a creator's sec_uid or profile address. Fails with "invalid Douyin author id or URL".
std::string douyin_author_url(std::string_view locator);
// The result page of a general search, with the query as one path segment.
std::string douyin_search_url(std::string_view query);

}  // namespace vemra::dy
