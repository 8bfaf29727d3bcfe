// What a short-video site's get_videos call asks for, and its loop over the videos: one entry each, in input order,
// one after another.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/json.h"

namespace vemra {

struct VideoRequest {
  // Trimmed and not blank, in input order; one given twice is read twice.
  std::vector<std::string> locators;
  double wait_seconds = 30;
  size_t num_comments = 8;
  bool download_media = false;
  bool ocr = false;
  bool transcribe_audio = false;

  // Whether the video file is wanted: to keep, or to transcribe.
  bool wants_video() const { return download_media || transcribe_audio; }
  bool wants_media() const { return wants_video() || ocr; }
};

// Reads `videos` (1 to 100 ids or addresses, strings alone counting), `wait_seconds` (30, within 1 to 330),
// `num_comments` (an integer, else 8; within 0 to 100) and the three switches, true only when they are. Fails before
// the page is touched with "videos must be a non-empty array", "videos must contain at least one id or URL",
// "get_videos accepts at most 100 videos per call" and, when `max_locator_chars` is given, "videos entries must contain
// at most N characters".
VideoRequest read_video_request(const Json& input, std::optional<size_t> max_locator_chars);

struct VideoLoop {
  // Reads one video into its entry. A failure becomes {ok: false, reason: "video_read_failed", error}.
  std::function<Json(const std::string& locator)> read;
  // Adds the media to an entry, in place. Null when no media was asked for, or when it could not be set up.
  std::function<void(Json& entry)> enrich;
  // Why the media could not be set up, when it could not: each entry that has an `entity` object then fails with
  // "enrichment_initialization_failed".
  std::optional<std::string> media_failure;
};

// {count, failures, ok, videos}, where each entry carries its `locator`, and one whose `ok` is not true is a failure.
Json read_videos(const VideoRequest& request, const VideoLoop& loop);

}  // namespace vemra
