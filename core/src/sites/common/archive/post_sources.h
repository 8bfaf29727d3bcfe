// Which results of which site tools hold posts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace vemra {

// The records of the posts in a result, in its order. Each has a `note_id`, which may repeat. A result of another tool
// or of an unexpected shape gives none.
Json::array_t records_for_site_tool(std::string_view site, std::string_view tool, const Json& result);

struct PreviewVideo {
  // Its place among the video items of the record's `media`.
  size_t index = 0;
  std::string url;
};

struct PreviewVideoNote {
  std::string note_id;
  std::vector<PreviewVideo> videos;
};

// The posts of a result that have videos which are not yet files of ours.
std::vector<PreviewVideoNote> preview_video_notes(std::string_view site, std::string_view tool, const Json& result);

}  // namespace vemra
