// The media of a video that was read: its poster, its file, the text on the poster and its speech, saved under
// "site_media/VIDEO_ID/" of the call and written into the video's media record.
#pragma once

#include <string_view>

#include "media/processor.h"
#include "sites/common/short_video/enrichment_verdict.h"
#include "sites/common/short_video/media_fetch.h"

namespace vemra::tiktok {

// The site's domain and its media hosts, from which alone media are fetched.
const std::vector<std::string>& media_hosts();

struct VideoMedia {
  const MediaProcessor& processor;
  // The user's tab, whose own fetch is tried when the direct one fails.
  const PageSession& tab;
};

// Saves `file_name` in the label's folder; see `download_media_file`.
Path download_file(const VideoMedia& media, const MediaFetch& fetch, std::string_view label,
                   std::string_view file_name);

// Saves "video.mp4" from the first downloadable address of the record, and writes `resolved_url` and `local_path`,
// or `download_error`.
void download_video_file(const VideoMedia& media, Json& video, std::string_view label, std::string_view referer);

struct MediaSwitches {
  // The file is wanted: to keep it or to transcribe it.
  bool video = false;
  MediaAsked asked;
};

// Enriches an entry that has an `entity` in place, and gives it its `enrichment`. A file that the page names is never
// read: only those that this call saved.
void enrich_video_result(const VideoMedia& media, Json& entry, const MediaSwitches& switches);

}  // namespace vemra::tiktok
