#include "sites/common/archive/video_file.h"

#include <algorithm>

#include "async/cancellation.h"
#include "sites/common/archive/video_urls.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr uint64_t MAX_VIDEO_BYTES = 512 << 20;

bool preview_video_content_type_ok(std::string_view content_type) {
  constexpr std::string_view ACCEPTED[] = {"video/mp4", "application/mp4", "application/octet-stream",
                                           "binary/octet-stream"};
  const std::string type = to_ascii_lower(content_type);
  return type.empty() || std::ranges::any_of(ACCEPTED, [&](auto accepted) { return type.starts_with(accepted); });
}

void validate_video(std::string_view site, const Path& file, std::string_view content_type) {
  const std::string_view label = site == "instagram" ? "Instagram" : site;
  if (!preview_video_content_type_ok(content_type))
    throw Error("unexpected {} video content type: {}", label, content_type);
  if (!mp4_file_ok(file)) throw Error("downloaded {} video is not an MP4 container", label);
}

}  // namespace

bool mp4_file_ok(const Path& file) {
  bool has_type_box = false;
  read_file_in_pieces(file, [&](std::string_view start) {
    has_type_box = start.size() >= 12 && start.substr(4, 4) == "ftyp";
    return false;
  });
  return has_type_box;
}

void fetch_video_file(const PageSession& page, std::string_view site, std::string_view url, const Path& destination) {
  const Path partial = destination.native() + std::string(PARTIAL_VIDEO_SUFFIX);
  make_directories(destination.parent_path());
  const ScopeExit remove_partial([&] { fs::remove(partial); });
  const FetchedResource fetched = page.fetch_file_with_browser(url, partial, video_hosts_of(site), MAX_VIDEO_BYTES);
  validate_video(site, partial, fetched.content_type);
  throw_if_cancelled();
  fs::rename(partial, destination);
}

}  // namespace vemra
