/*
 * Builds records from posts, with one shared step for everything but the media. `x_record` returns
 * null for a post that was not read well or lacks an id or a web address, and both public
 * functions check for that before adding media. They differ in that the detail read also gets
 * `saved` and the "deep" level.
 */
#include "sites/common/archive/builders.h"
#include "sites/common/archive/media_items.h"
#include "sites/common/archive/post_record.h"

namespace vemra {
namespace {

// X plays a video from a blob of the page's own making, which is no file that anyone could fetch: only its poster is
// kept.
Json::array_t pictures_and_posters(const Json& post) {
  Json::array_t entries;
  for (const Json& entry : array_at(post, "media")) {
    if (!is_video_entry(entry)) {
      // Anything but a video passes unchanged, and `media_items` decides later whether it is kept.
      entries.push_back(entry);
    } else if (const std::string_view poster = text_of(entry, "poster_url"); !poster.empty()) {
      // The entry is built anew, so other fields of the original, such as a `local_path`, are left
      // behind. With its address empty, `media_items` makes an item of kind, ratio and poster. A
      // video without a poster is dropped.
      entries.push_back({{"type", "video"}, {"url", ""}, {"poster_url", poster}});
    }
  }
  return entries;
}

Json x_record(std::string_view site, const Json& post) {
  const std::string_view id = text_of(post, "id");
  const std::string_view url = text_of(post, "url");
  if (!is_true_at(post, "ok") || id.empty() || !is_web_address(url)) return {};
  const Json& author = member(post, "author");
  const std::string_view username = text_of(author, "username");
  const std::string_view text = text_of(post, "text");
  Json record = base_record({site, id, url, title_from(text, fmt::format("X post by @{}", username)), text});
  insert_author(record, {text_of(author, "display_name"), username, text_of(author, "url")});
  insert_posted_at(record, text_of(post, "published_at"));
  const Json& metrics = member(post, "metrics");
  insert_stats(record, {.likes = unsigned_at(metrics, "likes"),
                        .comments = unsigned_at(metrics, "replies"),
                        .shares = unsigned_at(metrics, "reposts")});
  return record;
}

}  // namespace

Json x_card_record(std::string_view site, const Json& post) {
  Json record = x_record(site, post);
  if (!record.is_null()) record["media"] = media_items(pictures_and_posters(post));
  return record;
}

Json x_detail_record(std::string_view site, const Json& post) {
  Json record = x_record(site, post);
  if (!record.is_null()) finish_detail_record(record, media_items(pictures_and_posters(post)));
  return record;
}

}  // namespace vemra
