// The transfers behind `MediaProcessor`. Each is one run of the stage "download".
#pragma once

#include <string>
#include <string_view>

#include "media/processor.h"

namespace vemra {

inline constexpr const char* NO_BYTES = "download returned no bytes";
inline constexpr const char* NO_VIDEO_URL = "downloadable video URL not found (blob: URLs cannot be downloaded)";
inline constexpr size_t MAX_PARALLEL_DOWNLOADS = 8;

struct MediaSource {
  std::string_view url;
  std::string_view referer;
  Duration limit;
};

bool is_downloadable(std::string_view url);

std::string download_to_memory(const MediaProcessor& media, const MediaSource& source);

// Both stream to disk and leave nothing unless they succeed. An empty body is a failure.

// Into the label's folder, under a name made of its content.
Path download_by_content(const MediaProcessor& media, const MediaSource& source, std::string_view label);
// Unless `target` has content already.
void download_once(const MediaProcessor& media, const MediaSource& source, const Path& target);

}  // namespace vemra
