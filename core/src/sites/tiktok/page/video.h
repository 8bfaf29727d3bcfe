// Reading one video: its page, or its player when the page does not load, merged with the canonical page, and its
// comments.
#pragma once

#include <string_view>

#include "sites/common/page/site_page.h"

namespace vemra::tiktok {

struct VideoReading {
  double wait_seconds = 30;
  // Top-level comments; 0 reads none.
  size_t num_comments = 0;
  // Whether the caller will download or transcribe the video: then the player is started and its media required.
  bool media = false;
};

// {ok: true, entity}, or {ok: false, reason, …} for a page that refused, a video that is gone, a reading that is
// incomplete or comments that failed. Throws for a locator that names no video and for a page that broke.
Json read_video(const SitePage& page, std::string_view locator, const VideoReading& reading);

// Fills, in `target`, what is blank: null, a blank text or a zero takes the fallback's value; arrays gain the
// fallback's elements that they lack; objects are merged key by key.
void fill_missing_json(Json& target, const Json& fallback);

// Opens the comment panel, past a guide that covers it, within 8 seconds; then gathers `limit` top-level comments.
Json::array_t read_comments(const SitePage& page, size_t limit);

}  // namespace vemra::tiktok
