/*
 * Finds a show's picture by reading the beginning of its RSS feed. `find` answers from a
 * remembered lookup or else takes the feed's address from the show list, streams the feed and
 * scans what has arrived after each piece. It holds the lock all the while, which guards both the
 * lookups and the show list, so `feed_url` must only be called from there.
 */
#include "sites/podcast/client/show_avatars.h"

#include "formats/xml.h"
#include "net/download.h"
#include "sites/podcast/client/catalogue.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra::podcast {
namespace {

constexpr Duration FEED_LIMIT = 8s;
constexpr Duration REMEMBERED_FOR = 1h;
constexpr size_t MAX_FEED_BYTES = 256 << 10;

// Gathers state over a stream of XML events and stops at the first usable picture or the first
// `item`, after which pictures belong to episodes.
class AvatarScan {
 public:
  // Answers whether to read on.
  bool visit(const XmlEvent& event) {
    if (event.kind == XmlEvent::Kind::Text) text_ = event.text;
    if (event.prefix == "itunes" && event.starts("image")) offer(event.attribute("href").value_or(""));
    if (event.prefix.empty()) visit_plain(event);
    return !avatar && !(event.prefix.empty() && event.starts("item"));
  }

  std::optional<std::string> avatar;

 private:
  void visit_plain(const XmlEvent& event) {
    // Only elements without a prefix come here, so `itunes:image` does not count as the element
    // that encloses a `url`.
    if (event.name == "image") in_image_ = event.kind == XmlEvent::Kind::Start;
    // Drops text from earlier elements, so that an empty `url` does not offer it.
    if (event.starts("url")) text_.clear();
    // Before the end tag, the address may be only half there.
    if (event.ends("url") && in_image_) offer(text_);
  }

  void offer(std::string_view address) {
    // Any other address leaves `avatar` unset, and the scan goes on to the next candidate.
    if (address.starts_with("https://")) avatar = address;
  }

  bool in_image_ = false;
  std::string text_;
};

// The catalogue chooses the address, so it may not name a machine by its number.
bool is_feed_address(const Url& url) {
  // A host of nothing but digits and dots trims to nothing; one that starts with a bracket is an
  // IPv6 literal.
  const bool is_numeric = url.host().starts_with('[') || trim(url.host(), "0123456789.").empty();
  return url.scheme() == "https" && !is_numeric;
}

std::optional<std::string> read_avatar_from(std::string_view feed_url) {
  const auto url = Url::try_parse(feed_url);
  if (!url || !is_feed_address(*url)) return std::nullopt;

  std::string feed;
  std::optional<std::string> avatar;
  const auto check_head = [](const HttpResponse& head) {
    if (!head.is_success()) throw HttpStatusError(head);
  };
  const auto scan_with = [&](std::string_view piece) {
    // `feed` never outgrows the limit of 262,144 bytes, so the subtraction cannot wrap. With
    // 262,000 held, a piece of 1,000 bytes adds 144.
    feed += piece.substr(0, MAX_FEED_BYTES - feed.size());
    // Scans again from the start each time, since a tag may be split between two pieces.
    avatar = feed_avatar(feed);
    return !avatar && feed.size() < MAX_FEED_BYTES;
  };
  http_stream({.url = url->str(), .timeout = FEED_LIMIT, .allow_redirect = is_feed_address}, {check_head, scan_with});
  return avatar;
}

}  // namespace

std::optional<std::string> feed_avatar(std::string_view feed) {
  AvatarScan scan;
  try {
    // Many feeds have a blank line before their declaration, which XML forbids.
    read_xml(trim_start(feed, " \t\r\n"), std::bind_front(&AvatarScan::visit, &scan), {.allow_doctype = true});
  } catch (const XmlError&) {
    return std::nullopt;
  }
  return scan.avatar;
}

std::optional<std::string> ShowAvatars::find(const std::string& show_id) {
  const auto held = lock_.acquire();
  const auto known = lookups_.find(show_id);
  if (known != lookups_.end() && Clock::now() < known->second.expiry) return known->second.avatar;

  std::optional<std::string> avatar;
  try {
    avatar = read_avatar_from(feed_url(show_id));
  } catch (const std::exception& failure) {
    log_debug("no avatar for the show {}: {}", show_id, failure.what());
  }
  // Failures are stored as well, so a broken feed is not asked again on every call.
  lookups_[show_id] = {deadline_after(REMEMBERED_FOR), avatar};
  return avatar;
}

std::string ShowAvatars::feed_url(const std::string& show_id) {
  // Fetched once and kept as long as the object lives. If the request throws, nothing is stored
  // and a later lookup tries again.
  if (!show_list_) show_list_.emplace(get("/api/v1/shows"));
  for (const Json& show : array_at(*show_list_, "shows")) {
    if (string_at(show, "id") == show_id) return text_at(member(show, "sources"), "rss");
  }
  return "";
}

}  // namespace vemra::podcast
