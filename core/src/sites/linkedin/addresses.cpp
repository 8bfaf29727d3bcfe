/*
 * Turns what a user typed, an id or a link, into the LinkedIn address to open, and refuses what
 * does not fit. Most of the builders first try the text as an https link on the site's host and,
 * failing that, check it as a bare id to place in a path; posts are accepted as links only. Two
 * further helpers reduce the section and search type to the words used in those paths, so they
 * should run before the address is built. Nothing here keeps state or touches a page; bad input
 * ends in an Error.
 */
#include "sites/linkedin/addresses.h"

#include <algorithm>

#include "config/hosts.h"
#include "net/host_match.h"
#include "net/url.h"
#include "util/encoding.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::linkedin {
namespace {

// The percent sign lets an already encoded id through, as in "caf%C3%A9", while the raw accented
// letter is refused. Slashes, dots and question marks are refused too, so an id cannot add to the
// path or start a query.
bool is_slug_char(char c) {
  return is_ascii_letter(static_cast<unsigned char>(c)) || is_ascii_digit(static_cast<unsigned char>(c)) || c == '%' ||
         c == '-' || c == '_';
}

// The fallback stands in for a missing value only. Text that is present but blank becomes an empty
// string, which both callers then reject as unsupported.
std::string text_value(const Json& input, std::string_view key, std::string_view fallback) {
  return to_ascii_lower(trim(string_at(input, key).value_or(std::string(fallback))));
}

}  // namespace

std::string linkedin_url(std::string_view path) {
  return fmt::format("https://{}{}", hosts::LINKEDIN_WEB, path);
}

std::string linkedin_home_url() {
  return linkedin_url("/");
}

// No value means "not a link to this site", and most callers then try the text as an id. An
// address typed without its scheme therefore ends in linkedin_slug, whose check refuses its dots
// and slashes.
std::optional<std::string> linkedin_https_url(std::string_view text) {
  const auto url = Url::try_parse(trim(text));
  if (!url || url->scheme() != "https" || url->has_credentials()) return std::nullopt;
  if (!is_host_or_subdomain(to_ascii_lower(url->host()), hosts::LINKEDIN)) return std::nullopt;
  return url->str();
}

// Slashes are dropped at the ends only: "/acme/" gives "acme", but "company/acme" throws.
std::string linkedin_slug(std::string_view text) {
  std::string_view slug = trim(text);
  while (slug.starts_with('/')) slug.remove_prefix(1);
  while (slug.ends_with('/')) slug.remove_suffix(1);
  if (slug.empty() || !std::ranges::all_of(slug, is_slug_char)) throw Error("invalid LinkedIn id: {}", text);
  return std::string(slug);
}

std::string linkedin_profile_url(std::string_view profile) {
  if (auto url = linkedin_https_url(profile)) return std::move(*url);
  return linkedin_url(fmt::format("/in/{}/", linkedin_slug(profile)));
}

// "work" is accepted as another word for "experience"; the result goes into the details path as it
// is.
std::string linkedin_history_section(const Json& input) {
  const std::string section = text_value(input, "section", "experience");
  if (section == "work" || section == "experience") return "experience";
  if (section == "education") return section;
  throw Error("unsupported LinkedIn history section: {}", section);
}

std::string linkedin_history_url(std::string_view profile, std::string_view section) {
  const auto url = linkedin_https_url(profile);
  if (!url) return linkedin_url(fmt::format("/in/{}/details/{}/", linkedin_slug(profile), section));
  // A link that already names a details page is kept whole, so its own section wins over the one
  // passed in.
  if (url->find("/details/") != std::string::npos) return *url;
  const Url parsed = Url::parse(*url);
  // The segments are views into the path held by parsed, which must stay alive while they are
  // used.
  const std::vector<std::string_view> segments = split(parsed.path(), "/");
  const auto in = std::ranges::find(segments, "in");
  // The empty check catches a link that ends in "/in/", where a segment follows but holds no id.
  if (in == segments.end() || in + 1 == segments.end() || (in + 1)->empty())
    throw Error("LinkedIn history URL must include /in/<id>");
  return linkedin_url(fmt::format("/in/{}/details/{}/", *(in + 1), section));
}

std::string linkedin_company_url(std::string_view company, bool people) {
  if (auto url = linkedin_https_url(company)) {
    // Without the people flag a link passes unchanged. With it, trailing slashes are removed
    // before the suffix is added, so a link ending in "/company/acme/" ends in
    // "/company/acme/people/" with no doubled slash.
    if (!people || url->find("/people") != std::string::npos) return std::move(*url);
    while (url->ends_with('/')) url->pop_back();
    return *url + "/people/";
  }
  return linkedin_url(fmt::format("/company/{}/{}", linkedin_slug(company), people ? "people/" : ""));
}

std::string linkedin_post_url(std::string_view post) {
  if (const auto url = linkedin_https_url(post)) {
    const Url parsed = Url::parse(*url);
    const std::string& path = parsed.path();
    // Tests the parsed path rather than the whole link, so "/posts/" inside a query does not
    // qualify.
    if (path.starts_with("/posts/") || path.starts_with("/feed/update/")) return *url;
  }
  throw Error("LinkedIn get-posts requires a /posts/ or /feed/update/ URL");
}

std::optional<std::string> linkedin_post_id_from_url(std::string_view url) {
  // Markers are tried in this order, each at its first occurrence. "activity-7123-ab" gives
  // "7123"; a marker with no digit right after it is passed over for the next.
  for (const std::string_view marker : {"activity-", "urn:li:activity:", "urn:li:ugcPost:", "urn:li:share:"}) {
    const size_t at = url.find(marker);
    if (at == std::string_view::npos) continue;
    std::string_view rest = url.substr(at + marker.size());
    const size_t digits = std::ranges::find_if_not(rest, [](char c) { return is_ascii_digit(c); }) - rest.begin();
    if (digits > 0) return std::string(rest.substr(0, digits));
  }
  return std::nullopt;
}

std::string linkedin_activity_url(std::string_view activity_id) {
  return linkedin_url(fmt::format("/feed/update/urn:li:activity:{}/", activity_id));
}

std::string linkedin_search_type(const Json& input) {
  const std::string type = text_value(input, "result_type", "people");
  // The singular is mapped to the plural, because the result becomes a path segment in
  // linkedin_search_url.
  if (type == "company") return "companies";
  if (is_one_of(type, {"people", "content", "companies", "all"})) return type;
  throw Error("unsupported LinkedIn search type: {}", type);
}

// Only the query is encoded, so "a&b" stays one keyword as "a%26b". The type is inserted as given
// and should come from linkedin_search_type.
std::string linkedin_search_url(std::string_view type, std::string_view query) {
  return linkedin_url(fmt::format("/search/results/{}/?keywords={}", type, percent_encode(query)));
}

}  // namespace vemra::linkedin
