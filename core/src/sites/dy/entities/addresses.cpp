/*
 * Builds and takes apart the site's addresses by text and URL rules alone, without asking the
 * site. A locator from a user is first normalized, then tried as a bare id, and only then parsed
 * as an address that must be on the site's own domains. What passes is an address ready to be
 * opened; what fails throws. The extractors work on plain text and check no host, so callers that
 * need a site address must parse it first.
 */
#include "sites/dy/entities/addresses.h"

#include <algorithm>
#include <array>

#include "config/hosts.h"
#include "net/host_match.h"
#include "util/encoding.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::dy {
namespace {

constexpr size_t MAX_AUTHOR_ID_CHARS = 256;
// What a path segment keeps unescaped besides letters, digits and "-._~", as the browser writes it.
constexpr std::string_view SEGMENT_KEEPS = "!$&'()*+,:;=@[]^|";

bool is_share_host(std::string_view host) {
  const std::string lower = to_ascii_lower(host);
  return lower == hosts::DOUYIN_SHORT_LINKS || lower == hosts::DOUYIN_SHARING ||
         lower == fmt::format("www.{}", hosts::DOUYIN_SHARING);
}

bool is_all_digits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return is_ascii_digit(c); });
}

// The limit counts bytes, which equal characters here because only ASCII passes. Slashes and
// colons are outside the set, so a full address is never mistaken for an id.
bool is_author_id(std::string_view text) {
  return !text.empty() && text.size() <= MAX_AUTHOR_ID_CHARS &&
         std::ranges::all_of(text, [](char c) { return is_ascii_alphanumeric(c) || c == '_' || c == '.' || c == '-'; });
}

// Cuts at the first of / ? & or #, so "/video/123?a=1" gives "123" for the marker "/video/". With
// no such character the rest of the text is taken whole.
std::string id_after(std::string_view text, std::string_view marker) {
  const size_t found = text.find(marker);
  if (found == std::string_view::npos) return "";
  std::string_view rest = text.substr(found + marker.size());
  return std::string(trim(rest.substr(0, rest.find_first_of("/?&#"))));
}

std::string web_url(std::string_view path) {
  return fmt::format("https://{}{}", hosts::DOUYIN_WEB, path);
}

}  // namespace

std::string douyin_home_url() {
  return web_url("/");
}

std::string normalize_douyin_url(std::string_view text) {
  const std::string_view trimmed = trim(text);
  // Must be tested before the single slash: "//host/x" also starts with "/" and would be glued
  // behind the web host.
  if (trimmed.starts_with("//")) return fmt::format("https:{}", trimmed);
  if (trimmed.starts_with("/")) return web_url(trimmed);
  return std::string(trimmed);
}

std::optional<Url> parse_douyin_url(std::string_view text) {
  auto url = Url::try_parse(text);
  if (!url || url->scheme() != "https" || url->has_credentials() || url->port()) return std::nullopt;
  const std::string& host = url->host();
  if (!is_host_or_subdomain(host, hosts::DOUYIN) && !is_host_or_subdomain(host, hosts::DOUYIN_SHARING)) {
    return std::nullopt;
  }
  return url;
}

bool is_douyin_url(std::string_view text) {
  return parse_douyin_url(text).has_value();
}

std::string extract_video_id(std::string_view text) {
  for (const std::string_view marker : {"/video/", "/note/", "/share/video/"}) {
    if (std::string id = id_after(text, marker); !id.empty()) return id;
  }
  return "";
}

std::string extract_author_id(std::string_view text) {
  return id_after(text, "/user/");
}

std::string douyin_video_url(std::string_view locator) {
  const std::string normalized = normalize_douyin_url(locator);
  if (is_all_digits(normalized)) return web_url(fmt::format("/video/{}", normalized));
  if (const auto url = parse_douyin_url(normalized)) {
    std::string address = url->str();
    // A share link can lack an id, so its host is enough. Addresses on other hosts of the site
    // must name a work.
    if (!extract_video_id(address).empty() || is_share_host(url->host())) return address;
  }
  throw Error("invalid Douyin video id or URL");
}

std::string douyin_author_url(std::string_view locator) {
  const std::string normalized = normalize_douyin_url(locator);
  if (is_author_id(normalized)) return web_url(fmt::format("/user/{}", normalized));
  if (const auto url = parse_douyin_url(normalized)) {
    std::string address = url->str();
    // Unlike for works, a share host is not enough here: the address must itself hold a
    // well-formed id after "/user/".
    if (is_author_id(extract_author_id(address))) return address;
  }
  throw Error("invalid Douyin author id or URL");
}

std::string douyin_search_url(std::string_view query) {
  std::string segment;
  // URL parsers drop tabs and line breaks, so they are removed before the segment is compared and
  // escaped.
  std::ranges::copy_if(query, std::back_inserter(segment), [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
  // As a path segment "." or ".." would be resolved as a step in the path, so these queries open
  // the bare "/search". A slash in a query is escaped: "a/b" becomes "a%2Fb" and stays one
  // segment.
  const bool adds_segment = segment != "." && segment != "..";
  return web_url(fmt::format("/search{}?type=general",
                             adds_segment ? fmt::format("/{}", percent_encode(segment, SEGMENT_KEEPS)) : ""));
}

}  // namespace vemra::dy
