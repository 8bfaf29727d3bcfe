/*
 * Polls an opened post until its details are complete enough, then shapes the last reading into a
 * compact record. Both halves share one choice of video, so the file that ends the wait for a Reel
 * is the same one that the record reports. Reading can end at the deadline with gaps, and the
 * record then shows them as nulls, empty strings or "unavailable" sources instead of failing.
 */
#include "sites/instagram/post_reading.h"

#include <algorithm>

#include "async/sleep.h"
#include "sites/common/archive/builders.h"
#include "sites/common/archive/video_urls.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/instagram/addresses.h"
#include "util/text.h"

namespace vemra::instagram {
namespace {

constexpr Duration READING_INTERVAL = 400ms;

bool usable_video(std::string_view url) {
  return !url.empty() && !is_byte_range_preview(url);
}

// The reading's own file, else the one seen before, else none.
std::string chosen_video(const Json& reading, std::string_view fallback) {
  if (const std::string& own = text_at(reading, "video_url"); usable_video(own)) return own;
  return usable_video(fallback) ? std::string(fallback) : "";
}

// Author and date are required for every kind. Anything not marked "reel" is then ready, while a
// Reel also waits for its video and likes, which may arrive later than the rest.
bool is_ready(const Json& reading, std::string_view fallback) {
  if (text_at(member(reading, "author"), "username").empty() || text_at(reading, "published_at").empty()) return false;
  if (text_at(reading, "kind") != "reel") return true;
  const Json& engagement = member(reading, "engagement");
  // Hidden likes count as known, because waiting for a number would only use up the time.
  const bool likes_known = integer_at(engagement, "likes").has_value() ||
                           text_at(member(engagement, "provenance", "likes"), "source") == "hidden";
  return !chosen_video(reading, fallback).empty() && likes_known;
}

Json copy_or(const Json& value, Json fallback) {
  return value.is_null() ? std::move(fallback) : value;
}

}  // namespace

Json wait_for_post_media(const SharedPage& page, const ToolContext& context, std::string_view fallback_video,
                         double seconds) {
  // A request for 0.2 seconds waits up to 1, and one for 30 stops at 12.
  const Instant deadline = deadline_after(from_seconds(std::clamp(seconds, 1.0, 12.0)));
  while (true) {
    Json reading = invoke_browser_tool(page, context, {SITE_ID, "postDetail"});
    // The page is read before the clock is checked, so there is at least one reading, and the one
    // returned at the deadline may still be incomplete.
    if (Clock::now() >= deadline || is_ready(reading, fallback_video)) return reading;
    sleep_for(READING_INTERVAL);
  }
}

Json compact_opened_post(std::string_view id, const Json& reading, const Json& comments,
                         std::string_view fallback_video) {
  // Only an explicit false is a failure; a reading that carries no `ok` still becomes a record.
  if (bool_at(reading, "ok") == false) {
    return {{"ok", false}, {"id", id}, {"reason", string_at(reading, "status").value_or("post_unavailable")}};
  }
  const Json& engagement = member(reading, "engagement");
  const Json& likes = member(engagement, "provenance", "likes");
  const Json& count = member(engagement, "provenance", "comments");
  // Comments that are not an array, such as null, give an empty list.
  Json compact_comments = Json::array();
  if (comments.is_array()) {
    for (const Json& comment : comments) compact_comments.push_back(compact_comment(comment));
  }
  // Unknown likes and comment counts stay null, so that they can't be mistaken for a true zero;
  // the source fields tell where a number came from.
  Json record = {{"ok", true},
                 {"id", string_at(reading, "id").value_or(std::string(id))},
                 {"kind", string_at(reading, "kind").value_or("post")},
                 {"url", text_at(reading, "url")},
                 {"author", text_at(member(reading, "author"), "username")},
                 {"caption", text_at(reading, "caption")},
                 {"published_at", text_at(reading, "published_at")},
                 {"comments", compact_comments},
                 {"likes", copy_or(member(engagement, "likes"), nullptr)},
                 {"comment_count", copy_or(member(engagement, "comments"), nullptr)},
                 {"likes_source", string_at(likes, "source").value_or("unavailable")},
                 {"likes_approximate", bool_at(likes, "approximate").value_or(false)},
                 {"comment_count_source", string_at(count, "source").value_or("unavailable")},
                 {"comment_count_approximate", bool_at(count, "approximate").value_or(false)},
                 {"complete", bool_at(reading, "complete").value_or(false)},
                 {"missing_fields", copy_or(member(reading, "missing_fields"), Json::array())}};
  if (const Json& media = member(reading, "media"); media.is_array() && !media.empty()) record["media"] = media;
  const std::string video = chosen_video(reading, fallback_video);
  // Without a usable video the key is left out altogether, not set to an empty string.
  if (video.empty()) return record;
  record["video_url"] = video;
  if (record.contains("media")) {
    // Only the first video item can take the chosen file, and only if its own address is empty or
    // a fragment. With two videos in a post, the second keeps what it had, since the file is known
    // for the post and not for each item.
    const auto first =
        std::ranges::find_if(record["media"], [](const Json& item) { return text_at(item, "type") == "video"; });
    if (first != record["media"].end() && !usable_video(text_at(*first, "url"))) (*first)["url"] = video;
  }
  return record;
}

// `replies` is the number of replies, not their text.
Json compact_comment(const Json& comment) {
  Json record = {{"text", comment_body(text_at(comment, "text"))},
                 {"replies", array_at(comment, "replies").size()},
                 {"author", text_at(member(comment, "author"), "username")},
                 {"url", text_at(comment, "url")}};
  // A missing `likes` key means that no whole number was read, which differs from 0.
  if (const Json& likes = member(comment, "likes"); likes.is_number_integer()) record["likes"] = likes;
  return record;
}

std::string comment_body(std::string_view text) {
  return instagram_comment_body(text);
}

}  // namespace vemra::instagram
