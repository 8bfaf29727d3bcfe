#include "support/videos/video_site.h"

namespace vemra::test {

std::string mp4_bytes(size_t size, char seed) {
  std::string bytes(size, '\0');
  for (size_t index = 0; index < size; ++index) bytes[index] = static_cast<char>(index % 251 + seed);
  return bytes.replace(4, 4, "ftyp");
}

VideoSite::VideoSite(const std::string& site_host, const std::string& media_host, Handler serve)
    : browser_({.server = &server_}) {
  server_.serve(site_host, [](const Request&, Response& response) { response.send_html("<title>Videos</title>"); });
  server_.serve(media_host, [site_host, serve = std::move(serve)](const Request& request, Response& response) {
    if (request.header("cookie") != "login=yes") return response.send(403);
    response.set_header("Access-Control-Allow-Origin", "https://" + site_host);
    response.set_header("Access-Control-Allow-Credentials", "true");
    serve(request, response);
  });
  page_ = open_site_page(runtime(), "videos", "https://" + site_host + "/");
  // A cookie of the page's own partition still goes along where third-party cookies are blocked.
  const Json partition = {{"topLevelSite", "https://" + site_host.substr(site_host.find('.') + 1)},
                          {"hasCrossSiteAncestor", true}};
  page_->set_cookies({{{"name", "login"},
                       {"value", "yes"},
                       {"url", "https://" + media_host + "/"},
                       {"secure", true},
                       {"sameSite", "None"},
                       {"partitionKey", partition}}});
}

}  // namespace vemra::test
