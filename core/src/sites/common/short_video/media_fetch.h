// Fetching one poster or video of a short-video site from its media hosts, capped and checked. Nothing that fails
// a check is kept, and a final file appears only whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cdp/page/page_session.h"
#include "net/http.h"
#include "sites/common/short_video/media_rules.h"

namespace vemra {

inline constexpr uint64_t MAX_POSTER_BYTES = 20ull << 20;
inline constexpr uint64_t MAX_VIDEO_BYTES = 128ull << 20;

struct MediaFetch {
  std::string_view url;
  // Sent trimmed, when it is not blank.
  std::string_view referer;
  MediaKind kind = MediaKind::Image;
  uint64_t max_bytes = MAX_POSTER_BYTES;
  // The address, each redirect and the final address must lie on these (see `media_url_allowed`).
  const std::vector<std::string>* hosts = nullptr;
};

// Fetches over HTTPS, in at most 120 s, and hands the body to `write` piece by piece, never more than `max_bytes`.
// Four redirects at most are followed, each on the hosts; any other is the response, which fails with "media redirect
// left the allowed host set". Also fails with "media URL host or scheme is not allowed" before anything is sent,
// "media response URL host or scheme is not allowed", "HLS playlists are not supported as downloadable MP4 media",
// "media response exceeds the N byte limit", "unexpected media content type: TYPE" and "media response returned an
// empty body", or with the HTTP client's error. The caller checks the bytes.
void fetch_media(const MediaFetch& fetch, const std::function<void(std::string_view piece)>& write);

// The request that `fetch_media` sends for `url`, the fetch's own address parsed. Its redirect check refers to `fetch`,
// which must outlive it.
HttpRequest media_request(const MediaFetch& fetch, const Url& url);

// Saves the media as `destination`, through `fetch_media` and then, when that fails, once more with the page's own
// fetch in `tab`, so that the user's session and network apply (null: no second try). A failure of both reads
// "direct media fetch failed: …; browser-session fetch failed: …". A whole file already at `destination` is kept.
Path download_media_file(const PageSession* tab, const MediaFetch& fetch, const Path& destination);

}  // namespace vemra
