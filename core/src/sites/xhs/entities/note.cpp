/*
 * Turns the page script's note into an `XhsNote` and writes that out as JSON. Addresses are
 * normalised, hashtags and images are filtered, and the image count is kept apart from the image
 * list, because the page may report more images than it gives addresses for. Values that a note
 * may lack, such as the edit time, get a key in the output only when they are present.
 */
#include "sites/xhs/entities/note.h"

#include <algorithm>

#include "sites/common/publication.h"
#include "sites/xhs/entities/addresses.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr size_t MAX_HASHTAGS = 12;

// Shared by `parse_note` and `to_json`, so a text field added here is both read and written, under
// the same key.
constexpr std::pair<const char*, std::string XhsNote::*> TEXT_FIELDS[] = {
    {"note_id", &XhsNote::note_id},
    {"url", &XhsNote::url},
    {"type", &XhsNote::type},
    {"title", &XhsNote::title},
    {"author", &XhsNote::author},
    {"author_id", &XhsNote::author_id},
    {"author_url", &XhsNote::author_url},
    {"content", &XhsNote::content},
    {"content_source", &XhsNote::content_source},
    {"date", &XhsNote::date},
    {"location", &XhsNote::location},
    {"likes", &XhsNote::likes},
    {"favorites", &XhsNote::favorites},
    {"comments_count", &XhsNote::comments_count},
};

std::vector<std::string> hashtags_of(const Json& page_note) {
  std::vector<std::string> hashtags;
  for (const Json& tag : array_at(page_note, "hashtags")) {
    // Keeps the first twelve usable tags in page order. An entry that is not a string counts as
    // blank and is skipped.
    if (hashtags.size() < MAX_HASHTAGS && !is_blank(as_string(tag).value_or(""))) hashtags.push_back(tag);
  }
  return hashtags;
}

std::vector<std::string> image_urls_of(const Json& page_note) {
  std::vector<std::string> urls;
  for (const Json& entry : array_at(page_note, "image_urls")) {
    std::string url(trim(as_string(entry).value_or("")));
    // The scheme is changed before the duplicate test, so the http and https forms of one address
    // count as a single image.
    if (const auto rest = strip_prefix(url, "http://")) url = fmt::format("https://{}", *rest);
    if (!url.empty() && std::ranges::count(urls, url) == 0) urls.push_back(std::move(url));
  }
  return urls;
}

}  // namespace

void XhsNote::set_images(Json::array_t records) {
  images = std::move(records);
  // Keeps the count in step with the list. A count from elsewhere has to be set after this call.
  image_count = std::ssize(images);
}

void to_json(Json& json, const XhsNote& note) {
  // This assignment replaces whatever `json` held, so it must come before the keys added below.
  json = {
      {"hashtags", note.hashtags}, {"image_count", note.image_count}, {"images", note.images}, {"video", note.video}};
  for (const auto& [key, field] : TEXT_FIELDS) json[key] = note.*field;
  if (note.date_edited) json["date_edited"] = true;
  if (!note.published.is_null()) json["published"] = note.published;
  if (!note.edited.is_null()) json["edited"] = note.edited;
  if (!note.ip_location.empty()) json["ip_location"] = note.ip_location;
  if (!note.wait.is_null()) json["wait"] = note.wait;
  if (note.stale_warning) json["stale_warning"] = *note.stale_warning;
}

XhsNote parse_note(const Json& page_note) {
  XhsNote note;
  for (const auto& [key, field] : TEXT_FIELDS) note.*field = text_at(page_note, key);
  // Only the fragment and outer blanks go; the query stays, and with it any access token.
  note.url = normalize_url(note.url);
  note.author_url = normalize_url(note.author_url);
  note.hashtags = hashtags_of(page_note);
  note.date_edited = is_true_at(page_note, "date_edited");
  note.published = PublicationTime::from_value(member(page_note, "published"));
  note.edited = PublicationTime::from_value(member(page_note, "edited"));
  note.ip_location = text_at(page_note, "ip_location");
  note.set_images(image_records(image_urls_of(page_note)));
  // Must follow `set_images`, which would overwrite it. With three addresses and a reported count
  // of 9 the result is 9; with a missing or zero count it is 3.
  if (const int64_t count = integer_at(page_note, "image_count").value_or(0); count > 0) note.image_count = count;
  // Anything but an object leaves `video` at its default.
  if (const Json& video = member(page_note, "video"); video.is_object()) note.video = video;
  return note;
}

Json::array_t image_records(const std::vector<std::string>& urls) {
  Json::array_t records;
  // The size is read before the record is added, so the indexes run from 0 in list order.
  for (const std::string& url : urls) records.push_back({{"index", records.size()}, {"url", url}});
  return records;
}

}  // namespace vemra::xhs
