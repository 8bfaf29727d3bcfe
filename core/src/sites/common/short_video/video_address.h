// Which of the addresses that a video page offers is the video file to download.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "util/json.h"

namespace vemra {

// The first address of the media record, as it stands, that parses, is allowed on `hosts` (see `media_url_allowed`)
// and is no playlist (see `is_playlist_path`): its `resolved_url`, its `url`, each of `source_urls`, each of
// `backup_urls`, then the `url` of each of `candidates`. Values that are not texts are passed over.
std::optional<std::string> downloadable_video_url(const Json& media, const std::vector<std::string>& hosts);

// The media record of a page, without the members that name files on this machine: they are written only by the
// download that saved the file, and a page must never have one read or sent.
Json without_local_files(Json media);

}  // namespace vemra
