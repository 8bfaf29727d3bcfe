// What a media server answers for a poster or a video of a site: its Content-Type, the address where it ended, and the
// first bytes of its body. The checks on a file agree with the checks on its first bytes, and an address that the
// fetch allows is one that the host rules allow.
#include "input.h"
#include "net/host_match.h"
#include "sites/common/archive/video_file.h"
#include "sites/common/archive/video_urls.h"
#include "sites/common/short_video/media_rules.h"
#include "util/files.h"
#include "util/text.h"

namespace {

bool passes(const std::function<void()>& check) {
  try {
    check();
    return true;
  } catch (const vemra::Error&) {
    return false;
  }
}

void check_address(std::string_view address, const std::vector<std::string>& hosts) {
  const auto url = vemra::Url::try_parse(address);
  if (url && vemra::media_url_allowed(*url, hosts) && !vemra::url_matches_https_host_suffixes(url->str(), hosts))
    abort();
  (void)vemra::is_playlist_path(address);
  (void)vemra::is_hls_url(address);
  (void)vemra::is_whole_video_url(address);
  if (!passes([&] { (void)vemra::preview_video_url_allowed(address, hosts); })) abort();
}

void check_body(std::string_view start) {
  const vemra::Path file = vemra::scratch_folder() / "media";
  vemra::write_file(file, start);
  const std::string_view head = start.substr(0, 4096);
  if (passes([&] { vemra::validate_downloaded_file(file, vemra::MediaKind::Image); }) == start.empty()) abort();
  if (passes([&] { vemra::validate_downloaded_file(file, vemra::MediaKind::Video); }) !=
      (!start.empty() && passes([&] { vemra::check_video_start(head); })))
    abort();
  if (vemra::mp4_file_ok(file) != (start.size() >= 12 && start.substr(4, 4) == "ftyp")) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> sites[] = {vemra::video_hosts_of("tiktok"), vemra::video_hosts_of("dy"),
                                                   vemra::video_hosts_of("instagram")};
  std::string_view input = vemra::text_of(data, size);
  const auto take_line = [&] {
    const auto [line, rest] = vemra::split_once(input, "\n").value_or(std::pair(input, std::string_view()));
    input = rest;
    return line;
  };
  const std::string_view content_type = take_line();
  const std::string_view address = take_line();
  for (const vemra::MediaKind kind : {vemra::MediaKind::Image, vemra::MediaKind::Video})
    (void)vemra::accepted_media_content_type(content_type, kind);
  for (const auto& hosts : sites) check_address(address, hosts);
  (void)vemra::is_byte_range_preview(address);
  check_body(input);
  return 0;
}
