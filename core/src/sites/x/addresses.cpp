#include "sites/x/addresses.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/hosts.h"
#include "net/url.h"
#include "util/encoding.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::x {
namespace {

// First path segments that belong to the site's own pages and so cannot be account names. The
// entries are lower case and compared exactly, so a name has to be lower-cased before it is looked
// up.
constexpr std::string_view RESERVED[] = {"compose",  "explore",       "home",   "i",        "intent", "login",
                                         "messages", "notifications", "search", "settings", "share",  "signup"};

// The test for emptiness is needed because all_of is true for an empty text.
bool is_post_id(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return is_ascii_digit(c); });
}

bool is_handle(std::string_view name) {
  return !name.empty() && name.size() <= 15 &&
         std::ranges::all_of(name, [](char c) { return is_ascii_alphanumeric(c) || c == '_'; });
}

bool is_reserved(std::string_view name) {
  return std::ranges::find(RESERVED, name) != std::end(RESERVED);
}

// Takes subdomains too, and the dot in front keeps out a host that merely ends in the same
// letters. The former host does not count here, unlike in validate_x_url.
bool on_x(const Url& url) {
  const std::string host = to_ascii_lower(url.host());
  return host == hosts::X || host.ends_with(fmt::format(".{}", hosts::X));
}

// Meant for typed addresses and narrower than on_x: four exact hosts and no other subdomain. The
// `kind` word only fills the messages.
void validate_x_url(const Url& url, std::string_view kind) {
  if (url.scheme() != "https") throw Error("X {} URL must be https", kind);
  const std::string host = to_ascii_lower(url.host());
  const bool accepted = host == hosts::X || host == fmt::format("www.{}", hosts::X) || host == hosts::X_FORMER ||
                        host == fmt::format("www.{}", hosts::X_FORMER);
  if (!accepted) throw Error("X {} URL must use {} or {}", kind, hosts::X, hosts::X_FORMER);
  if (url.has_credentials()) throw Error("X {} URL must not contain credentials", kind);
}

void validate_username(std::string_view name, std::string_view raw) {
  if (!is_handle(name) || is_reserved(name)) throw Error("invalid X username or profile URL: {}", raw);
}

// An input that is no absolute address at all, as a bare id or user name is.
std::optional<Url> absolute(std::string_view text) {
  auto url = Url::try_parse(text);
  if (url && url->scheme().empty()) return std::nullopt;
  return url;
}

// The leading slash is dropped first, or the first piece would be empty and the positions would
// shift by one. The pieces are views, so the Url must outlive them.
std::vector<std::string_view> pieces_of(const Url& url) {
  return split(url.path().empty() ? url.path() : std::string_view(url.path()).substr(1), "/");
}

}  // namespace

std::string x_url(std::string_view path) {
  return fmt::format("https://{}{}", hosts::X, path);
}

std::string x_post_url(std::string_view text) {
  const std::string_view trimmed = trim(text);
  const std::optional<Url> url = absolute(trimmed);
  if (!url) {
    // The minimum of five digits holds for bare ids alone: "12345" becomes the path
    // "/i/web/status/12345" and "1234" throws, but a full address may carry a shorter id.
    if (trimmed.size() >= 5 && is_post_id(trimmed)) return x_url(fmt::format("/i/web/status/{}", trimmed));
    throw Error("invalid X post URL or numeric id: {}", text);
  }
  validate_x_url(*url, "post");
  const std::vector<std::string_view> pieces = pieces_of(*url);
  // The count must be exact, so a longer path below a post is refused. The reserved check refuses
  // "/i/status/12345", whose first segment is no account.
  if (pieces.size() == 3 && pieces[1] == "status" && is_handle(pieces[0]) && !is_reserved(to_ascii_lower(pieces[0])) &&
      is_post_id(pieces[2])) {
    return x_url(fmt::format("/{}/status/{}", to_ascii_lower(pieces[0]), pieces[2]));
  }
  if (pieces.size() == 4 && pieces[0] == "i" && pieces[1] == "web" && pieces[2] == "status" && is_post_id(pieces[3]))
    return x_url(fmt::format("/i/web/status/{}", pieces[3]));
  throw Error("invalid X post URL: {}", text);
}

// Looser than x_post_url, as it judges neither host nor account name and accepts
// "/i/status/12345". The deep reader uses it to compare ids, both before a click and after the
// post has opened.
std::optional<std::string> x_post_id(std::string_view url) {
  const auto parsed = Url::try_parse(url);
  if (!parsed) return std::nullopt;
  const std::vector<std::string> pieces = parsed->path_segments();
  if (pieces.size() == 3 && pieces[1] == "status" && is_post_id(pieces[2])) return pieces[2];
  if (pieces.size() == 4 && pieces[0] == "i" && pieces[1] == "web" && pieces[2] == "status" && is_post_id(pieces[3]))
    return pieces[3];
  return std::nullopt;
}

std::string x_search_url(std::string_view query, std::string_view filter) {
  // An unlisted filter, "top" among them, adds nothing and so leaves the choice of tab to the
  // site.
  const std::string_view suffix = filter == "latest"   ? "&f=live"
                                  : filter == "people" ? "&f=user"
                                  : filter == "media"  ? "&f=media"
                                  : filter == "lists"  ? "&f=list"
                                                       : "";
  // Encoding keeps an "&" or "#" in the query from ending the parameter early.
  return x_url(fmt::format("/search?q={}&src=typed_query{}", percent_encode(query), suffix));
}

// Accepts singular, plural and address spellings, so "With_Replies" gives "replies". Unknown words
// throw, which also makes parse_x_profile refuse an address ending in "/followers".
std::string x_profile_tab(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> TABS[] = {{"", "posts"},
                                                                       {"post", "posts"},
                                                                       {"posts", "posts"},
                                                                       {"reply", "replies"},
                                                                       {"replies", "replies"},
                                                                       {"with_replies", "replies"},
                                                                       {"repost", "reposts"},
                                                                       {"reposts", "reposts"},
                                                                       {"media", "media"},
                                                                       {"highlight", "highlights"},
                                                                       {"highlights", "highlights"},
                                                                       {"article", "articles"},
                                                                       {"articles", "articles"},
                                                                       {"like", "likes"},
                                                                       {"likes", "likes"}};
  const std::string key = to_ascii_lower(trim(text));
  for (const auto& [accepted, tab] : TABS) {
    if (key == accepted) return std::string(tab);
  }
  throw Error("tab must be posts, replies, reposts, media, highlights, articles, or likes");
}

// Lower-cases the name before validating it, as the reserved list requires. "@Some_Name" gives
// "some_name" without a tab, and the path "/Some_Name/with_replies" gives "some_name" with
// "replies". A post address has three segments and is refused.
std::pair<std::string, std::optional<std::string>> parse_x_profile(std::string_view text) {
  const std::string_view trimmed = trim(text);
  const std::optional<Url> url = absolute(trimmed);
  if (!url) {
    std::string name = to_ascii_lower(trim_start(trimmed, "@"));
    validate_username(name, text);
    return {name, std::nullopt};
  }
  validate_x_url(*url, "profile");
  const std::vector<std::string> pieces = url->path_segments();
  if (pieces.size() == 1) {
    std::string name = to_ascii_lower(pieces[0]);
    validate_username(name, text);
    return {name, std::nullopt};
  }
  if (pieces.size() == 2) {
    std::string tab = x_profile_tab(pieces[1]);
    std::string name = to_ascii_lower(pieces[0]);
    validate_username(name, text);
    return {name, tab};
  }
  throw Error("X profile URL must identify exactly one profile");
}

bool followers_path(std::string_view url) {
  const auto parsed = Url::try_parse(url);
  if (!parsed || !on_x(*parsed)) return false;
  const std::vector<std::string> pieces = parsed->path_segments();
  return pieces.size() == 2 && equals_ignoring_ascii_case(pieces[1], "followers");
}

// The second value looks at the path alone and can be true on a foreign host, so a caller has to
// test both.
std::pair<bool, bool> on_x_home(std::string_view url) {
  const auto parsed = Url::try_parse(url);
  if (!parsed) return {false, false};
  return {on_x(*parsed), parsed->path() == "/home" || parsed->path() == "/home/"};
}

// Works on whole characters, so text outside ASCII is not cut apart. "For you" and "for-you" both
// become "foryou".
std::string normalize_label(std::string_view text) {
  std::u32string kept;
  for (const char32_t character : decode_utf8(trim(text))) {
    if (!is_whitespace(character) && character != U'-' && character != U'_') kept.push_back(character);
  }
  return to_lower(encode_utf8(kept));
}

// Gives nothing where validated_x_post_click_target throws, and does not check which post the
// target belongs to.
std::optional<Json> point_of(const Json& target) {
  if (!is_true_at(target, "ok") || !is_true_at(target, "hit_owned")) return std::nullopt;
  const Json* x = target.is_object() && target.contains("x") ? &target["x"] : nullptr;
  const Json* y = target.is_object() && target.contains("y") ? &target["y"] : nullptr;
  if (!x || !y || !x->is_number() || !y->is_number()) return std::nullopt;
  return Json{{"x", x->get<double>()}, {"y", y->get<double>()}};
}

}  // namespace vemra::x
