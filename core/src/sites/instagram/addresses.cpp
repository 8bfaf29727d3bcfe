/*
 * Turns what a caller gives for a post or a profile into one https address, or throws. Both
 * instagram_post_url and instagram_profile_url trim the input and first try it as an absolute URL,
 * which must pass the origin check and then a check of its path. Other text is taken as a bare
 * shortcode or username, checked by its characters and put into a fixed path.
 */
#include "sites/instagram/addresses.h"

#include <algorithm>
#include <array>

#include "config/hosts.h"
#include "net/host_match.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::instagram {
namespace {

// Entries must be lower case, as the name is lowered before the search: "Explore" is refused
// through "explore".
constexpr std::array<std::string_view, 20> RESERVED_NAMES = {
    "accounts", "about", "api", "challenge", "developer", "direct", "emails",   "download", "explore", "graphql",
    "legal",    "oauth", "p",   "privacy",   "reel",      "reels",  "settings", "stories",  "terms",   "web"};

// The bytes of an accented letter fail all three ranges, whatever the locale.
bool is_ascii_alnum(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         (character >= '0' && character <= '9');
}

bool valid_shortcode(std::string_view code) {
  return code.size() >= 5 &&
         std::ranges::all_of(code, [](char c) { return is_ascii_alnum(c) || c == '-' || c == '_'; });
}

std::string without_query_and_fragment(const Url& url) {
  return url.with_query({}).without_fragment().str();
}

std::optional<Url> absolute_url(std::string_view text) {
  return Url::try_parse(text);
}

}  // namespace

std::string instagram_url(std::string_view path) {
  return fmt::format("https://{}{}", hosts::INSTAGRAM_WEB, path);
}

void validate_instagram_origin(const Url& url) {
  if (url.scheme() != "https" || url.host().empty() || !is_host_or_subdomain(url.host(), hosts::INSTAGRAM) ||
      url.has_credentials()) {
    throw Error("Instagram URL must use HTTPS on {} without credentials", hosts::INSTAGRAM);
  }
}

// Three segments need "p" or "reel" in the middle, two need it in front: /some_user/reel/Cabc12/
// and /p/Cabc12/ both give "Cabc12". /p/abc/ gives nothing, since its code is too short. The host
// plays no part here; instagram_post_url checks it beforehand.
std::optional<std::string> instagram_post_shortcode(std::string_view address) {
  const auto url = absolute_url(address);
  if (!url) return std::nullopt;
  const std::vector<std::string> segments = url->path_segments();
  std::optional<std::string> code;
  if (segments.size() == 3 && is_one_of(segments[1], {"p", "reel"})) code = segments[2];
  if (segments.size() == 2 && is_one_of(segments[0], {"p", "reel"})) code = segments[1];
  if (!code || !valid_shortcode(*code)) return std::nullopt;
  return code;
}

std::string instagram_post_url(std::string_view input) {
  const std::string_view text = trim(input);
  if (const auto url = absolute_url(text)) {
    validate_instagram_origin(*url);
    if (!instagram_post_shortcode(url->str())) throw Error("Instagram post URL must identify a post or Reel");
    // The path is kept, so /some_user/reel/Cabc12/ is not rewritten to the /p/ form that a bare
    // shortcode gets.
    return without_query_and_fragment(*url);
  }
  if (!valid_shortcode(text)) throw Error("invalid Instagram post URL or shortcode: {}", input);
  return instagram_url(fmt::format("/p/{}/", text));
}

bool valid_instagram_username(std::string_view name) {
  if (name.empty() || !std::ranges::all_of(name, [](char c) { return is_ascii_alnum(c) || c == '.' || c == '_'; }))
    return false;
  if (std::ranges::all_of(name, [](char c) { return c == '.'; })) return false;
  return std::ranges::find(RESERVED_NAMES, to_ascii_lower(name)) == RESERVED_NAMES.end();
}

std::string instagram_profile_url(std::string_view input) {
  const std::string_view text = trim(input);
  if (const auto url = absolute_url(text)) {
    validate_instagram_origin(*url);
    const std::vector<std::string> segments = url->path_segments();
    const bool profile = segments.size() == 1 || (segments.size() == 2 && segments[1] == "reels");
    // Without segments `profile` is false, and the || then keeps segments[0] from being read.
    if (!profile || !valid_instagram_username(segments[0]))
      throw Error("Instagram profile URL must identify one profile or its Reels tab");
    return without_query_and_fragment(*url);
  }
  std::string_view name = text;
  while (name.starts_with('@')) name.remove_prefix(1);
  // "@Some_User" becomes /some_user/, whereas a profile given as an address keeps the case of its
  // path.
  const std::string lowered = to_ascii_lower(name);
  if (!valid_instagram_username(lowered)) throw Error("invalid Instagram username or profile URL: {}", input);
  return instagram_url(fmt::format("/{}/", lowered));
}

}  // namespace vemra::instagram
