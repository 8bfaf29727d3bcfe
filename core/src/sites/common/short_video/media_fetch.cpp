#include "sites/common/short_video/media_fetch.h"

#include <algorithm>

#include "net/download.h"
#include "util/error.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration FETCH_TIMEOUT = 120s;
constexpr int MAX_REDIRECTS = 4;

[[noreturn]] void too_large(uint64_t max_bytes) {
  throw Error("media response exceeds the {} byte limit", max_bytes);
}

bool readable_header(std::string_view value) {
  return std::ranges::all_of(value, [](char c) { return c == '\t' || (c >= 0x20 && c < 0x7f); });
}

void check_head(const MediaFetch& fetch, const HttpResponse& head) {
  if (head.status >= 300 && head.status < 400) throw Error("media redirect left the allowed host set");
  if (head.status >= 400) throw HttpStatusError(head);
  const auto final_url = Url::try_parse(head.url);
  if (!final_url || !media_url_allowed(*final_url, *fetch.hosts))
    throw Error("media response URL host or scheme is not allowed");
  if (fetch.kind == MediaKind::Video && is_playlist_path(head.url))
    throw Error("HLS playlists are not supported as downloadable MP4 media");
  if (const auto length = parse_number<uint64_t>(head.header("content-length").value_or(""));
      length && *length > fetch.max_bytes)
    too_large(fetch.max_bytes);
  if (const auto type = head.header("content-type");
      type && readable_header(*type) && !accepted_media_content_type(*type, fetch.kind))
    throw Error("unexpected media content type: {}", *type);
}

}  // namespace

HttpRequest media_request(const MediaFetch& fetch, const Url& url) {
  HttpRequest request{.url = url.str(), .timeout = FETCH_TIMEOUT, .max_redirects = MAX_REDIRECTS + 1};
  if (const std::string_view referer = trim(fetch.referer); !referer.empty())
    request.headers.emplace_back("Referer", std::string(referer));
  // A redirect that is not followed becomes the response, which the head check refuses.
  request.allow_redirect = [&fetch, followed = 0](const Url& target) mutable {
    return ++followed <= MAX_REDIRECTS && media_url_allowed(target, *fetch.hosts);
  };
  return request;
}

namespace {

void fetch_from_browser(const PageSession& tab, const MediaFetch& fetch, const Path& partial) {
  const FetchedResource fetched = tab.fetch_file_with_browser(fetch.url, partial, *fetch.hosts, fetch.max_bytes);
  const std::string final_url = fetched.final_url.empty() ? std::string(fetch.url) : fetched.final_url;
  const auto parsed = Url::try_parse(final_url);
  if (!parsed || !media_url_allowed(*parsed, *fetch.hosts))
    throw Error("browser media response URL host or scheme is not allowed");
  if (fetch.kind == MediaKind::Video && is_playlist_path(final_url))
    throw Error("HLS playlists are not supported as downloadable MP4 media");
  if (!fetched.content_type.empty() && !accepted_media_content_type(fetched.content_type, fetch.kind))
    throw Error("unexpected browser media content type: {}", fetched.content_type);
  validate_downloaded_file(partial, fetch.kind);
}

bool whole_file_at(const Path& path) {
  std::error_code failure;
  return fs::is_regular_file(path, failure) && fs::file_size(path, failure) > 0 && !failure;
}

void keep(AtomicFile& partial, const Path& destination) {
  if (!whole_file_at(destination)) partial.commit();
}

}  // namespace

void fetch_media(const MediaFetch& fetch, const std::function<void(std::string_view piece)>& write) {
  const auto url = Url::try_parse(fetch.url);
  if (!url) throw Error("invalid media URL: {}", fetch.url);
  if (!media_url_allowed(*url, *fetch.hosts)) throw Error("media URL host or scheme is not allowed");
  uint64_t received = 0;
  const BodyReceiver receiver{.on_head = [&](const HttpResponse& head) { check_head(fetch, head); },
                              .on_piece =
                                  [&](std::string_view piece) {
                                    if (piece.size() > fetch.max_bytes - received) too_large(fetch.max_bytes);
                                    received += piece.size();
                                    write(piece);
                                    return true;
                                  }};
  const HttpResponse response = http_stream(media_request(fetch, *url), receiver);
  if (!response.is_success()) throw HttpStatusError(response);
  if (received == 0) throw Error("media response returned an empty body");
}

Path download_media_file(const PageSession* tab, const MediaFetch& fetch, const Path& destination) {
  std::string direct_failure;
  try {
    AtomicFile partial(destination);
    fetch_media(fetch, [&](std::string_view piece) { partial.write(piece); });
    validate_downloaded_file(partial.temporary_path(), fetch.kind);
    keep(partial, destination);
    return destination;
  } catch (const std::exception& failure) {
    if (!tab) throw;
    direct_failure = failure.what();
  }
  try {
    AtomicFile partial(destination);
    fetch_from_browser(*tab, fetch, partial.temporary_path());
    keep(partial, destination);
    return destination;
  } catch (const std::exception& failure) {
    throw Error("direct media fetch failed: {}; browser-session fetch failed: {}", direct_failure, failure.what());
  }
}

}  // namespace vemra
