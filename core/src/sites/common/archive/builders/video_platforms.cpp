/*
 * Builds records from video cards and opened videos, and picks the one address a video can be
 * fetched from. Cards and details share `video_record`, whose null result for a missing id or
 * address is passed straight on. A remote address is not written into the record's media: it is
 * handed out by the two functions at the end, while the item holds a local file, a poster or
 * neither.
 */
#include "sites/common/archive/builders.h"
#include "sites/common/archive/media_items.h"
#include "sites/common/archive/post_record.h"
#include "sites/common/archive/video_urls.h"

namespace vemra {
namespace {

Json video_record(std::string_view site, const Json& post, std::string_view text) {
  const std::string_view id = text_of(post, "video_id", "id");
  const std::string_view url = text_of(post, "url");
  if (id.empty() || url.empty()) return {};
  Json record = base_record({site, id, url, title_from(text, text_of(post, "author")), text});
  insert_author(record, {text_of(post, "author"), text_of(post, "author_id"), text_of(post, "author_url")});
  return record;
}

// `local_path` may hold a web address, which counts as having no file.
std::string_view local_file(const Json& video) {
  const std::string_view path = text_of(video, "local_path");
  return is_web_address(path) ? "" : path;
}

// A saved poster comes before a remote one, and the video's own fields before the cover of the
// whole detail.
std::string_view poster_of(const Json& detail) {
  const Json& video = member(detail, "video");
  for (const auto poster : {text_of(video, "poster_local_path"), text_of(video, "poster_url", "cover_url")}) {
    if (!poster.empty()) return poster;
  }
  return text_of(detail, "cover_url");
}

// Takes the first usable address, so the order of the list is the order of preference. If
// `resolved_url` is an HLS playlist and `play_url` a plain web address, `play_url` is returned.
// Values that are not text become empty strings and drop out in the check.
std::string remote_video_url(const Json& video) {
  std::vector<std::string> addresses;
  for (const char* key : {"resolved_url", "play_url", "url"}) addresses.push_back(text_at(video, key));
  for (const Json& source : array_at(video, "source_urls")) addresses.push_back(as_string(source).value_or(""));
  for (const Json& candidate : array_at(video, "candidates")) addresses.push_back(text_at(candidate, "url"));
  for (const std::string& address : addresses) {
    if (is_web_address(trim(address)) && !is_hls_url(address)) return std::string(trim(address));
  }
  return "";
}

}  // namespace

Json video_card_record(std::string_view site, const Json& card) {
  Json record = video_record(site, card, text_of(card, "title", "description"));
  if (record.is_null()) return record;
  insert_stats(record, {.likes = parse_metric(text_of(card, "likes")),
                        .comments = parse_metric(text_of(card, "comments", "comments_count")),
                        .shares = parse_metric(text_of(card, "shares"))});

  Json video = {{"kind", "video"}, {"ratio", "9:16"}};
  if (const auto cover = text_of(card, "cover_url"); is_web_address(cover)) video["poster"] = cover;
  // A card with a video address but no cover still gets an item, which `merge_media` can later
  // recognise as a placeholder.
  if (video.contains("poster") || !text_of(card, "video_url").empty()) record["media"].push_back(std::move(video));
  return record;
}

Json video_detail_record(std::string_view site, const Json& detail) {
  Json record = video_record(site, detail, text_of(detail, "description", "title"));
  if (record.is_null()) return record;
  insert_posted_at(record, text_of(detail, "created_at"));
  insert_stats(record, {.likes = parse_metric(text_of(detail, "likes")),
                        .collects = parse_metric(text_of(detail, "favorites")),
                        .comments = parse_metric(text_of(detail, "comments_count")),
                        .shares = parse_metric(text_of(detail, "shares"))});
  if (auto comments = normalized_comments(site, member(detail, "top_comments")); !comments.empty()) {
    record["comments"] = std::move(comments);
  }

  const Json& video = member(detail, "video");
  insert_nonempty(record, "transcript", text_of(video, "transcript"));
  Json::array_t media;
  // A remote address alone is enough for an item, though it is not stored there: source and poster
  // are then both empty. So a video returned by `platform_detail_video` has an item in the record
  // to belong to.
  if (!local_file(video).empty() || !poster_of(detail).empty() || !remote_video_url(video).empty()) {
    media.push_back({{"kind", "video"}, {"src", local_file(video)}, {"poster", poster_of(detail)}, {"ratio", "9:16"}});
  }
  finish_detail_record(record, std::move(media));
  return record;
}

std::vector<PreviewVideo> platform_card_video(const Json& card) {
  const std::string_view url = text_of(card, "video_url");
  if (!is_web_address(url)) return {};
  return {{.url = std::string(url)}};
}

std::vector<PreviewVideo> platform_detail_video(const Json& detail) {
  const Json& video = member(detail, "video");
  std::string url = remote_video_url(video);
  // A video that already has a local file is not offered again.
  if (url.empty() || !local_file(video).empty()) return {};
  return {{.url = std::move(url)}};
}

}  // namespace vemra
