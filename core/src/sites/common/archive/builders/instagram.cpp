/*
 * Turns a card or an opened post into an archive record, and lists separately the videos to fetch.
 * Both record builders return null when the id or address is missing, so callers must test for
 * that first. A detail read has its media list tidied before `media_items` and
 * `finish_detail_record` shape it, while `instagram_detail_videos` walks the same post's list as
 * it came.
 */
#include <algorithm>

#include "sites/common/archive/builders.h"
#include "sites/common/archive/media_items.h"
#include "sites/common/archive/post_record.h"
#include "sites/common/archive/video_urls.h"

namespace vemra {
namespace {

bool is_image_entry(const Json& entry) {
  return text_of(entry, "type", "kind") == "image";
}

// The page lists a lone video's cover as a picture of its own.
void make_cover_the_poster(Json::array_t& entries) {
  // With two pictures beside the video nothing tells which is its cover, so exactly one of each is
  // required.
  if (std::ranges::count_if(entries, is_video_entry) != 1 || std::ranges::count_if(entries, is_image_entry) != 1)
    return;
  Json& video = *std::ranges::find_if(entries, is_video_entry);
  const auto image = std::ranges::find_if(entries, is_image_entry);
  const std::string_view cover = text_of(*image, "url", "src");
  if (cover.empty() || !text_of(video, "poster_url", "poster", "poster_local_path").empty()) return;
  // The cover's text belongs to the picture entry, so it is stored before that entry is erased.
  // Erasing also shifts the list, after which `video` must not be used.
  video["poster_url"] = cover;
  entries.erase(image);
}

Json::array_t tidied_media(const Json& post) {
  Json::array_t entries = array_at(post, "media");
  for (Json& entry : entries) {
    // Both names are blanked, or `entry_source` would fall back from one to the other. A
    // `local_path` stays and still counts as the source.
    if (is_video_entry(entry) && is_byte_range_preview(text_of(entry, "url", "src"))) entry["url"] = entry["src"] = "";
  }
  const auto first_video = std::ranges::find_if(entries, is_video_entry);
  const std::string_view post_video = text_of(post, "video_url");
  if (first_video != entries.end() && text_of(*first_video, "url", "src").empty() && is_whole_video_url(post_video)) {
    (*first_video)["url"] = post_video;
  }
  make_cover_the_poster(entries);
  return entries;
}

}  // namespace

Json instagram_card_record(std::string_view site, const Json& card) {
  const std::string& kind = text_at(card, "kind");
  const std::string_view id = text_of(card, "shortcode", "id");
  const std::string_view url = text_of(card, "url");
  if (!is_one_of(kind, {"post", "reel"}) || id.empty() || url.empty()) return {};

  const std::string_view text = text_of(card, "title", "media_description", "subtitle");
  const std::string_view thumbnail = text_of(card, "thumbnail_url");
  const bool video = kind == "reel" || !text_of(card, "video_url").empty();
  Json record = base_record({site, id, url, title_from(text, "Instagram post"), text});
  Json item = {{"kind", video ? "video" : "image"}, {"ratio", "1:1"}};
  insert_nonempty(item, video ? "poster" : "src", thumbnail);
  // A video without a thumbnail still gets an item of kind and ratio alone, a placeholder that a
  // later read can fill when the records are merged. A picture without one gets no item.
  if (video || !thumbnail.empty()) record["media"].push_back(std::move(item));
  return record;
}

Json instagram_detail_record(std::string_view site, const Json& post) {
  const std::string_view id = text_of(post, "shortcode", "id");
  const std::string_view url = text_of(post, "url");
  if (!is_true_at(post, "ok") || id.empty() || url.empty()) return {};

  const Json& author = member(post, "author");
  const Json& engagement = member(post, "engagement");
  const std::string_view username = text_of(author, "username");
  const std::string_view caption = text_of(post, "caption");
  Json record = base_record({site, id, url, title_from(caption, username), caption});
  insert_author(record, {username, username, text_of(author, "url")});
  insert_posted_at(record, text_of(post, "published_at"));
  insert_stats(record, {.likes = unsigned_at(engagement, "likes"), .comments = unsigned_at(engagement, "comments")});
  finish_detail_record(record, media_items(tidied_media(post)));
  return record;
}

std::vector<PreviewVideo> instagram_detail_videos(const Json& post) {
  std::vector<PreviewVideo> videos;
  size_t index = 0;
  for (const Json& entry : array_at(post, "media")) {
    if (!is_video_entry(entry)) continue;
    const std::string_view source = entry_source(entry);
    const bool saved = !text_of(entry, "local_path").empty() && !is_web_address(source);
    const bool wanted = is_whole_video_url(source) && !is_hls_url(source);
    if (wanted) videos.push_back({index, std::string(source)});
    // Pictures do not count, nor do videos with nothing to fetch or show. For a picture, a video
    // with just a poster and a video with a whole address, the last is returned with index 1.
    if (wanted || saved || !entry_poster(entry).empty()) ++index;
  }
  // The post's own address is a fallback for when no entry gave one, and the index then keeps its
  // default.
  if (const auto url = text_of(post, "video_url"); videos.empty() && is_whole_video_url(url)) {
    videos.push_back({.url = std::string(url)});
  }
  return videos;
}

// Drops the last line if it holds "reply" in any case once its whitespace is removed: "Nice shot"
// followed by the line "2 likes Reply" gives "Nice shot". A text of one line is kept whole.
std::string instagram_comment_body(std::string_view text) {
  const std::string_view trimmed = trim(text);
  const size_t cut = trimmed.rfind('\n');
  if (cut == std::string_view::npos) return std::string(trimmed);
  std::string last;
  for (const char character : trimmed.substr(cut + 1)) {
    if (!is_one_of(std::string_view(&character, 1), {" ", "\t", "\r", "\n", "\v", "\f"})) last += character;
  }
  if (to_ascii_lower(last).find("reply") == std::string::npos) return std::string(trimmed);
  return std::string(trim(trimmed.substr(0, cut)));
}

}  // namespace vemra
