/*
 * Converts a site's media entries to the items a record keeps, and answers whether such items have
 * local files. The entry readers accept several field names and prefer a local file to an address,
 * and `media_items` relies on them. A place counts as a file when it is not empty and not a web
 * address.
 */
#include "sites/common/archive/media_items.h"

#include <algorithm>

#include "sites/common/archive/post_record.h"

namespace vemra {

bool is_video_entry(const Json& entry) {
  return text_of(entry, "type", "kind") == "video";
}

std::string_view entry_source(const Json& entry) {
  return text_of(entry, "local_path", "url", "src");
}

std::string_view entry_poster(const Json& entry) {
  return text_of(entry, "poster_local_path", "poster_url", "poster");
}

Json::array_t media_items(const Json::array_t& entries) {
  Json::array_t items;
  for (const Json& entry : entries) {
    const std::string_view source = entry_source(entry);
    if (text_of(entry, "type", "kind") == "document" || (source.empty() && entry_poster(entry).empty())) continue;
    const bool video = is_video_entry(entry);
    Json item = {{"kind", video ? "video" : "image"}, {"ratio", video ? "9:16" : "3:4"}};
    // A picture keeps its remote address, but a video keeps just a local file. A remote video
    // without a poster thus becomes an item of kind and ratio alone.
    if (!video || !is_web_address(source)) insert_nonempty(item, "src", source);
    insert_nonempty(item, "poster", entry_poster(entry));
    items.push_back(std::move(item));
  }
  return items;
}

namespace {

bool is_file(std::string_view place) {
  return !place.empty() && !is_web_address(place);
}

}  // namespace

bool media_is_local(const Json& item) {
  return is_file(text_at(item, "src")) || is_file(text_at(item, "poster"));
}

bool media_file_is_local(const Json& item) {
  return is_file(text_at(item, "src"));
}

void erase_download_marks(Json& item) {
  // Erasing by key throws on a value that is not an object.
  if (!item.is_object()) return;
  for (const auto& [state, error] : DOWNLOAD_MARKS) {
    item.erase(state);
    item.erase(error);
  }
}

void finish_detail_record(Json& record, Json::array_t media) {
  // This has to come before the move, which empties `media`.
  record["saved"] = std::ranges::any_of(media, media_is_local);
  record["media"] = std::move(media);
  record["level"] = "deep";
}

}  // namespace vemra
