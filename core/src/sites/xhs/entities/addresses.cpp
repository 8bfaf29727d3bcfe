/*
 * Builds the site's addresses and tells what a given one names. The host tests parse the address,
 * while the board, query and note id tests work on the bare text and do not look at the host, so a
 * caller that needs both must ask for both.
 */
#include "sites/xhs/entities/addresses.h"

#include <algorithm>

#include "config/hosts.h"
#include "net/host_match.h"
#include "net/url.h"
#include "util/encoding.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

// With none of the characters present, `find_first_of` gives `npos` and the whole text is kept.
std::string_view before_any(std::string_view text, std::string_view characters) {
  return text.substr(0, text.find_first_of(characters));
}

}  // namespace

std::string xhs_url(std::string_view path) {
  return fmt::format("https://{}{}", hosts::XHS_WEB, path);
}

std::string xhs_home_url() {
  return xhs_url("/explore");
}

std::string xhs_search_result_url(std::string_view query) {
  return xhs_url(fmt::format("/search_result/?keyword={}&source=web_explore_feed", percent_encode(query)));
}

bool is_xhs_url(std::string_view url) {
  const auto parsed = Url::try_parse(url);
  // An address that cannot be parsed is not the site's, rather than an error.
  return parsed && is_host_or_subdomain(parsed->host(), hosts::XHS);
}

bool is_xhs_home_url(std::string_view url) {
  if (!is_xhs_url(url)) return false;
  // The creator host has a root too, but no search there.
  const Url parsed = Url::parse(url);
  return is_one_of(parsed.host(), {hosts::XHS, hosts::XHS_WEB}) &&
         is_one_of(trim_end(parsed.path(), "/"), {"", "/explore"});
}

bool is_board_root(std::string_view url, std::string_view board_id) {
  // The id has to end the path, so a further segment or a trailing slash gives false.
  return !board_id.empty() && before_any(url, "?#").ends_with(fmt::format("/board/{}", board_id));
}

bool url_contains_query(std::string_view url, std::string_view key, std::string_view value) {
  const auto parts = split_once(before_any(url, "#"), "?");
  // Whole pairs are compared without decoding, so "a=12" does not match the key "a" with the value
  // "1".
  return parts && std::ranges::count(split(parts->second, "&"), fmt::format("{}={}", key, value)) > 0;
}

std::string normalize_url(std::string_view url) {
  return std::string(before_any(trim(url), "#"));
}

std::string note_id_from_url(std::string_view url) {
  auto segments = split(trim(before_any(url, "?#")), "/");
  // Drops the empty segments that leading or doubled slashes leave, so that the id directly
  // follows its marker.
  std::erase_if(segments, is_blank);
  for (size_t at = 0; at + 1 < segments.size(); ++at) {
    if (!is_one_of(segments[at], {"explore", "discovery", "search_result"})) continue;
    // "/discovery/item/ID" has its id one segment later. "/discovery/item" alone points past the
    // end and gives "".
    const size_t id_at = segments[at] == "discovery" && segments[at + 1] == "item" ? at + 2 : at + 1;
    return id_at < segments.size() ? std::string(trim(segments[id_at])) : "";
  }
  return "";
}

}  // namespace vemra::xhs
