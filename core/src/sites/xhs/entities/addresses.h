// The site's addresses: which are its own, how they are built, and what they name.
#pragma once

#include <string>
#include <string_view>

namespace vemra::xhs {

// The id of the site and of its skill package.
inline constexpr std::string_view SITE_ID = "xhs";

// "https://WEB_HOST" and then `path`, which may have a query.
std::string xhs_url(std::string_view path);
std::string xhs_home_url();
std::string xhs_search_result_url(std::string_view query);

// Whether the host is the site's domain or lies under it.
bool is_xhs_url(std::string_view url);
bool is_xhs_home_url(std::string_view url);
// Whether the address is that of the album itself, and not of a note in it.
bool is_board_root(std::string_view url, std::string_view board_id);
// Whether the query holds "KEY=VALUE", spelt just so.
bool url_contains_query(std::string_view url, std::string_view key, std::string_view value);

// Trimmed, and without its fragment.
std::string normalize_url(std::string_view url);
// The id in "/explore/ID", "/search_result/ID", "/discovery/ID" or "/discovery/item/ID", else "". It takes a whole
// address or a bare path, and checks neither the host nor the id's form.
std::string note_id_from_url(std::string_view url);

}  // namespace vemra::xhs
