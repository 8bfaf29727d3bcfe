// Telling the address of a video file from the others that pages offer in its place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemra {

// A playlist for streaming.
bool is_hls_url(std::string_view url);
// A slice of a video, named by "bytestart" or "byteend" in the query.
bool is_byte_range_preview(std::string_view url);
// An http or https address that is no such slice.
bool is_whole_video_url(std::string_view url);

// The domains that a site's videos may come from. Empty for a site whose videos are not downloaded.
std::vector<std::string> video_hosts_of(std::string_view site);
// Whether `url` is https, on one of `hosts`, and neither a playlist nor a page of the site.
bool preview_video_url_allowed(std::string_view url, const std::vector<std::string>& hosts);

}  // namespace vemra
