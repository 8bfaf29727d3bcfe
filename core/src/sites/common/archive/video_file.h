#pragma once

#include <string_view>

#include "cdp/page/page_session.h"

namespace vemra {

// Whether the file begins as an MP4 container does. One that cannot be read is an error.
bool mp4_file_ok(const Path& file);

// Added to the name of a video while it downloads, and left behind only by a process that died in the middle.
inline constexpr std::string_view PARTIAL_VIDEO_SUFFIX = ".part";

// Downloads a video of `site` through its tab, and so under the user's login. `destination` appears only once it is
// whole and has proved to be an MP4 file; nothing else is left, however this ends.
void fetch_video_file(const PageSession& page, std::string_view site, std::string_view url, const Path& destination);

}  // namespace vemra
