#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/json.h"

namespace vemra::xhs {

// A note that was read. Its JSON is the "entity" of results, of the history and of the media manifest.
struct XhsNote {
  std::string note_id;
  std::string url;
  // "image" or "video"
  std::string type;
  std::string title;
  std::string author;
  std::string author_id;
  std::string author_url;
  std::string content;
  std::string content_source;
  std::vector<std::string> hashtags;
  // In the site's own short style.
  std::string date;
  bool date_edited = false;
  // Each a valid `PublicationTime`, or null.
  Json published;
  Json edited;
  std::string location;
  std::string ip_location;
  // Counts are texts, as the page shows them.
  std::string likes;
  std::string favorites;
  std::string comments_count;
  int64_t image_count = 0;
  // Each {index, url}. Media work adds its outcomes to these and to `video`.
  Json::array_t images;
  Json video = Json::object();
  // How the wait for the page's content ended, or null.
  Json wait;
  std::optional<std::string> stale_warning;

  bool is_video() const { return type == "video"; }
  // Keeps `image_count` in step.
  void set_images(Json::array_t records);
};

void to_json(Json& json, const XhsNote& note);
// From the page script's note object. What is missing or has another type is empty.
XhsNote parse_note(const Json& page_note);
Json::array_t image_records(const std::vector<std::string>& urls);

}  // namespace vemra::xhs
