/*
 * Fetches media over HTTP, either whole into memory or streamed into an `AtomicFile`. Both ways to
 * disk go through `stream_into`, which limits the time and throws on an empty body, and a throw
 * there skips the commit that would give the file its final name. `download_by_content` hashes the
 * pieces as they pass to find that name, while `download_once` knows it beforehand and can skip
 * the transfer.
 */
#include "media/downloads.h"

#include "async/cancellation.h"
#include "media/files.h"
#include "net/download.h"
#include "util/digest.h"
#include "util/text.h"

namespace vemra {
namespace {

// Media hosts turn away clients that are not browsers.
constexpr const char* USER_AGENT =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/123 Safari/537.36";

HttpRequest request_for(const MediaSource& source) {
  // `is_downloadable` trims before it looks at the scheme, so an address with blanks around it
  // gets this far and has to be trimmed again.
  HttpRequest request{.url = std::string(trim(source.url)), .headers = {{"User-Agent", USER_AGENT}}};
  if (auto referer = non_blank(source.referer)) request.headers.emplace_back("Referer", std::move(*referer));
  return request;
}

void stream_into(AtomicFile& file, const MediaSource& source, const BodyReceiver& observer = {}) {
  const std::string too_slow = fmt::format("download timed out after {}s", source.limit / 1s);
  const Download download =
      with_timeout(source.limit, too_slow, [&] { return download_into(file, request_for(source), observer); });
  if (download.size == 0) throw Error(NO_BYTES);
}

bool has_content(const Path& file) {
  std::error_code missing;
  // On failure `file_size` returns the largest value, which is above 0, so the error code has to
  // be checked too. It is set by the time the right side is read.
  return fs::file_size(file, missing) > 0 && !missing;
}

}  // namespace

bool is_downloadable(std::string_view url) {
  return trim(url).starts_with("http://") || trim(url).starts_with("https://");
}

std::string download_to_memory(const MediaProcessor& media, const MediaSource& source) {
  const StageTimer timer(media.timing(), "download");
  HttpRequest request = request_for(source);
  request.timeout = source.limit;
  HttpResponse response = http_send(request);
  if (!response.is_success()) throw HttpStatusError(response);
  // An empty body is returned as it is here, unlike in `stream_into`, so the caller has to check
  // for it.
  return std::move(response.body);
}

Path download_by_content(const MediaProcessor& media, const MediaSource& source, std::string_view label) {
  const StageTimer timer(media.timing(), "download");
  const std::string suffix = url_suffix(trim(source.url), ".mp4");
  // The content's digest is known only after the last byte, so the file is opened under a name for
  // its role, such as "video.mp4", and gets its real one from `commit_as`.
  AtomicFile file(named_file_path(media.media_dir(), label, "video" + suffix));
  Digest digest(Digest::Algorithm::Md5);
  stream_into(file, source, {.on_piece = [&](std::string_view piece) {
                digest.update(piece);
                return true;
              }});
  Path path = content_file_path(media.media_dir(), label, digest.finish_hex(), suffix);
  file.commit_as(path);
  return path;
}

void download_once(const MediaProcessor& media, const MediaSource& source, const Path& target) {
  // An existing file of zero bytes does not count, and is downloaded again.
  if (has_content(target)) return;
  const StageTimer timer(media.timing(), "download");
  AtomicFile file(target);
  stream_into(file, source);
  file.commit();
}

}  // namespace vemra
