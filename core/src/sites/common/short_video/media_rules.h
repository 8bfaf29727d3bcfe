// Which media a short-video site's files may be fetched from, and whether what arrived is what was asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/url.h"
#include "util/path.h"

namespace vemra {

// A poster is any picture; a video must be one MP4 file, never a streaming playlist.
enum class MediaKind { Image, Video };

// Whether `url` is https, without user, password or port, on one of `hosts` or under one.
bool media_url_allowed(const Url& url, const std::vector<std::string>& hosts);
// Whether the address parses and its path, query aside, ends in ".m3u8" in any letter case.
bool is_playlist_path(std::string_view url);
// A picture type for a poster; "video/mp4", "application/mp4" or an octet stream for a video. Parameters aside.
bool accepted_media_content_type(std::string_view content_type, MediaKind kind);

// Fails with "downloaded video payload is not an MP4 container", or "HLS playlists are not supported as downloadable
// MP4 media" for a playlist, unless `start`, the first bytes of a video, opens an MP4 container.
void check_video_start(std::string_view start);
// Fails with "downloaded media file is empty", and for a video as `check_video_start` does.
void validate_downloaded_file(const Path& file, MediaKind kind);

}  // namespace vemra
