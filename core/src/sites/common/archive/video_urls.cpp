#include "sites/common/archive/video_urls.h"

#include <algorithm>

#include "config/hosts.h"
#include "net/host_match.h"
#include "net/url.h"
#include "sites/common/archive/post_record.h"

namespace vemra {
namespace {

bool is_site_page_url(const Url& url) {
  using namespace hosts;
  const bool web_host = is_one_of(
      url.host(), {TIKTOK, TIKTOK_WEB, TIKTOK_MOBILE, DOUYIN, DOUYIN_WEB, DOUYIN_MOBILE, INSTAGRAM, INSTAGRAM_WEB});
  const std::string path = to_ascii_lower(url.path());
  const bool media_path = path.ends_with(".mp4") || contains_any(path, {"/video/tos/", "/aweme/v1/play"});
  return web_host && !media_path && !contains(to_ascii_lower(url.query().value_or("")), "mime_type=video");
}

hosts::Domains with_main_domain(std::string_view domain, hosts::Domains media) {
  media.emplace_back(domain);
  return media;
}

}  // namespace

bool is_hls_url(std::string_view url) {
  return contains(to_ascii_lower(url), ".m3u8");
}

bool is_byte_range_preview(std::string_view url) {
  const auto parsed = Url::try_parse(trim(url));
  return parsed && std::ranges::any_of(parsed->query_pairs(), [](const auto& pair) {
           return is_one_of(to_ascii_lower(pair.first), {"bytestart", "byteend"});
         });
}

bool is_whole_video_url(std::string_view url) {
  return is_web_address(url) && !is_byte_range_preview(url);
}

std::vector<std::string> video_hosts_of(std::string_view site) {
  if (site == "dy") return with_main_domain(hosts::DOUYIN, hosts::DOUYIN_MEDIA);
  if (site == "tiktok") return with_main_domain(hosts::TIKTOK, hosts::TIKTOK_MEDIA);
  if (site == "instagram") return with_main_domain(hosts::INSTAGRAM, hosts::INSTAGRAM_MEDIA);
  return {};
}

bool preview_video_url_allowed(std::string_view url, const std::vector<std::string>& hosts) {
  url = trim(url);
  return is_web_address(url) && !is_hls_url(url) && url_matches_https_host_suffixes(url, hosts) &&
         !is_site_page_url(Url::parse(url));
}

}  // namespace vemra
