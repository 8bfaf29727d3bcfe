// The Location headers of a chain of redirects, followed as the HTTP client follows them, for the requests of the
// sites that fetch from outside: Sogou's search, WeChat's article pictures, and the short-video sites' posters and
// videos. Each hop that is followed is https on the request's own hosts, and no chain follows more than four.
#include "config/hosts.h"
#include "input.h"
#include "net/host_match.h"
#include "sites/common/archive/article_pictures.h"
#include "sites/common/archive/video_urls.h"
#include "sites/common/short_video/media_fetch.h"
#include "sites/weixin/sogou.h"
#include "util/text.h"

namespace {

constexpr int MOST_HOPS = 4;

struct Chain {
  vemra::HttpRequest request;
  std::vector<std::string> hosts;
};

bool on_hosts(const vemra::Url& url, const std::vector<std::string>& hosts) {
  return url.scheme() == "https" && std::ranges::any_of(hosts, [&](const std::string& host) {
           return vemra::is_host_or_subdomain(url.host(), host);
         });
}

void follow(const Chain& chain, std::string_view locations) {
  vemra::Url at = vemra::Url::parse(chain.request.url);
  int hops = 0;
  for (const std::string_view location : vemra::split(locations, "\n")) {
    const auto target = at.resolve(location);
    if (!target) return;
    try {
      if (!chain.request.allow_redirect(*target)) return;
    } catch (const vemra::Error&) {
      return;
    }
    if (!target->is_http_or_https() || hops == chain.request.max_redirects) return;
    if (++hops > MOST_HOPS || !on_hosts(*target, chain.hosts)) abort();
    at = *target;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> tiktok = vemra::video_hosts_of("tiktok");
  static const std::vector<std::string> douyin = vemra::video_hosts_of("dy");
  if (size == 0) return 0;
  const std::string_view locations = vemra::text_of(data + 1, size - 1);
  const vemra::MediaFetch video{.url = "https://v16-webapp.tiktok.com/video/tos/a.mp4",
                                .kind = vemra::MediaKind::Video,
                                .max_bytes = vemra::MAX_VIDEO_BYTES,
                                .hosts = &tiktok};
  const vemra::MediaFetch poster{.url = "https://p3-sign.douyinpic.com/a.jpeg", .hosts = &douyin};
  switch (data[0] % 4) {
    case 0:
      follow({vemra::weixin::search_request("https://weixin.sogou.com/weixin?type=2&query=a"),
              {std::string(vemra::hosts::WEIXIN_SEARCH)}},
             locations);
      break;
    case 1:
      follow({vemra::article_picture_request("https://mmbiz.qpic.cn/mmbiz_jpg/a/640"), vemra::hosts::WEIXIN_IMAGES},
             locations);
      break;
    case 2:
      follow({vemra::media_request(video, vemra::Url::parse(video.url)), tiktok}, locations);
      break;
    default:
      follow({vemra::media_request(poster, vemra::Url::parse(poster.url)), douyin}, locations);
  }
  return 0;
}
