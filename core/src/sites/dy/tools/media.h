// A work's media: its poster, its video file and its audio stream, fetched from the site's media hosts alone, capped,
// held in memory until whole and checked, then read and transcribed as the call asks.
#pragma once

#include <optional>
#include <string>

#include "media/processor.h"
#include "util/json.h"

namespace vemra::dy {

struct MediaSteps {
  // The video file: to keep, or to transcribe when there is no audio stream.
  bool video = false;
  bool download_media = false;
  bool ocr = false;
  bool transcribe = false;
};

// The address of the video file to fetch: the first of the media record's that lies on the site's media hosts and is
// no playlist.
std::optional<std::string> downloadable_douyin_video_url(const Json& video);

// Adds the media to a work's entry in place: the outcome of each step in its `video`, and `enrichment` with its
// verdict; a failure the call asked to avoid also fails the entry. An entry without an `entity` is left alone.
void enrich_video_result(const MediaProcessor& media, Json& entry, const MediaSteps& steps);

}  // namespace vemra::dy
