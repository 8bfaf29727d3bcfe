#include "sites/common/short_video/media_rules.h"

#include <algorithm>

#include "net/host_match.h"
#include "util/error.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t FILE_CHECK_BYTES = 4096;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string_view skip_byte_order_mark_and_space(std::string_view bytes) {
  if (bytes.starts_with(BYTE_ORDER_MARK)) bytes.remove_prefix(BYTE_ORDER_MARK.size());
  const size_t start = bytes.find_first_not_of(" \t\n\f\r");
  return start == std::string_view::npos ? std::string_view() : bytes.substr(start);
}

}  // namespace

bool media_url_allowed(const Url& url, const std::vector<std::string>& hosts) {
  return url.scheme() == "https" && !url.has_credentials() && !url.port() && !url.host().empty() &&
         std::ranges::any_of(hosts, [&](const std::string& host) { return is_host_or_subdomain(url.host(), host); });
}

bool is_playlist_path(std::string_view url) {
  const auto parsed = Url::try_parse(url);
  return parsed && to_ascii_lower(parsed->path()).ends_with(".m3u8");
}

bool accepted_media_content_type(std::string_view content_type, MediaKind kind) {
  const std::string type = to_ascii_lower(content_type);
  if (kind == MediaKind::Image) return type.starts_with("image/");
  constexpr std::string_view VIDEO_TYPES[] = {"video/mp4", "application/mp4", "application/octet-stream",
                                              "binary/octet-stream"};
  return std::ranges::any_of(VIDEO_TYPES, [&](std::string_view accepted) { return type.starts_with(accepted); });
}

void check_video_start(std::string_view start) {
  if (skip_byte_order_mark_and_space(start).starts_with("#EXTM3U"))
    throw Error("HLS playlists are not supported as downloadable MP4 media");
  if (start.size() < 12 || start.substr(4, 4) != "ftyp")
    throw Error("downloaded video payload is not an MP4 container");
}

void validate_downloaded_file(const Path& file, MediaKind kind) {
  std::string start;
  read_file_in_pieces(file, [&](std::string_view piece) {
    start.append(piece.substr(0, FILE_CHECK_BYTES - start.size()));
    return start.size() < FILE_CHECK_BYTES;
  });
  if (start.empty()) throw Error("downloaded media file is empty");
  if (kind == MediaKind::Video) check_video_start(start);
}

}  // namespace vemra
