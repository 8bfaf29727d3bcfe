/*
 * Turns what a user gives as a video, author or query into a TikTok address, and reads ids and
 * handles back out of addresses. `normalize_tiktok_url` only supplies a missing scheme;
 * `parse_tiktok_url` then decides whether the result belongs to the site. The functions for videos
 * and authors try a bare id or handle first, then a URL, and throw when neither fits.
 */
#include "sites/tiktok/entities/addresses.h"

#include <algorithm>

#include "config/hosts.h"
#include "net/host_match.h"
#include "util/encoding.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::tiktok {
namespace {

// Compared with a size in bytes, which is the same number here, as a handle may hold only ASCII
// characters.
constexpr size_t MAX_HANDLE_CHARS = 24;
constexpr std::string_view SEGMENT_ENDS = "/?&#";

bool is_handle(std::string_view text) {
  return !text.empty() && text.size() <= MAX_HANDLE_CHARS &&
         std::ranges::all_of(text, [](char c) { return is_ascii_alphanumeric(c) || c == '.' || c == '_'; });
}

bool is_digits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return is_ascii_digit(c); });
}

// The trimmed segment after the first `marker`, or "".
std::string segment_after(std::string_view text, std::string_view marker) {
  // For the marker "/video/", the text "/video/123?lang=en" gives "123". Without a closing
  // character the segment runs to the end of the text.
  const size_t at = text.find(marker);
  if (at == std::string_view::npos) return "";
  const std::string_view rest = text.substr(at + marker.size());
  return std::string(trim(rest.substr(0, rest.find_first_of(SEGMENT_ENDS))));
}

bool is_short_link_host(std::string_view host) {
  // Compares the whole host, so a subdomain of a short-link host does not count.
  return std::ranges::any_of(hosts::TIKTOK_SHORT_LINKS, [&](const std::string& link) { return host == link; });
}

}  // namespace

std::string tiktok_url(std::string_view path) {
  return fmt::format("https://{}{}", hosts::TIKTOK_WEB, path);
}

std::string tiktok_home_url() {
  return tiktok_url("/");
}

std::string normalize_tiktok_url(std::string_view text) {
  const std::string_view candidate = trim(text);
  // An address that starts with two slashes lacks only its scheme.
  if (candidate.starts_with("//")) return fmt::format("https:{}", candidate);
  if (candidate.starts_with("http://") || candidate.starts_with("https://")) return std::string(candidate);
  const bool schemeless = candidate.starts_with("www.") ||
                          std::ranges::any_of(hosts::TIKTOK_SHORT_LINKS,
                                              [&](const std::string& link) { return candidate.starts_with(link); });
  // Anything else comes back trimmed but otherwise unchanged, so that a bare id or handle can
  // still be recognized by the caller.
  return schemeless ? fmt::format("https://{}", candidate) : std::string(candidate);
}

std::optional<Url> parse_tiktok_url(std::string_view text) {
  auto url = Url::try_parse(text);
  // An address given with plain http is not upgraded but refused, as is one with a user name or a
  // port.
  if (!url || url->scheme() != "https" || url->has_credentials() || url->port()) return std::nullopt;
  if (!is_host_or_subdomain(url->host(), hosts::TIKTOK)) return std::nullopt;
  return url;
}

bool is_tiktok_url(std::string_view text) {
  return parse_tiktok_url(text).has_value();
}

std::string extract_video_id(std::string_view text) {
  std::string id = segment_after(text, "/video/");
  // This is the form that `tiktok_video_url` makes from a bare id, so the id can be read back from
  // it.
  return id.empty() ? segment_after(text, "/player/v1/") : id;
}

std::string extract_handle(std::string_view text) {
  return segment_after(text, "/@");
}

std::string tiktok_video_url(std::string_view locator) {
  const std::string normalized = normalize_tiktok_url(locator);
  if (is_digits(normalized)) return tiktok_url("/player/v1/" + normalized);
  const auto url = parse_tiktok_url(normalized);
  if (url) {
    std::string text = url->str();
    // A short link does not show the id of its video, so its host alone is enough.
    if (!extract_video_id(text).empty() || is_short_link_host(url->host())) return text;
  }
  throw Error("invalid TikTok video id or URL");
}

std::string tiktok_author_url(std::string_view locator) {
  const std::string normalized = normalize_tiktok_url(locator);
  // "@name" and "name" give the same address. A full URL fails the handle test on its colon and
  // slashes and goes on to the parser.
  const std::string_view handle = trim_start(normalized, "@");
  if (is_handle(handle)) return tiktok_url(fmt::format("/@{}", handle));
  const auto url = parse_tiktok_url(normalized);
  if (url) {
    std::string text = url->str();
    if (is_handle(extract_handle(text))) return text;
  }
  throw Error("invalid TikTok author handle or URL");
}

std::string tiktok_search_url(std::string_view query) {
  // Encoding keeps an "&" or "#" in the query from ending the value early.
  return tiktok_url("/search?q=" + percent_encode(query));
}

bool tiktok_search_matches(std::string_view url, std::string_view query) {
  const auto parsed = parse_tiktok_url(url);
  // A slash at the end of the path makes no difference, nor do other parameters, but `q` must
  // equal the query exactly, case included.
  if (!parsed || trim_end(parsed->path(), "/") != "/search") return false;
  return std::ranges::any_of(parsed->query_pairs(),
                             [&](const auto& pair) { return pair.first == "q" && pair.second == query; });
}

}  // namespace vemra::tiktok
