#pragma once

#include <functional>
#include <string>

#include "support/browser/test_browser.h"
#include "support/tls_server.h"

namespace vemra::test {

// Bytes that begin as an MP4 file does, and differ with `seed`.
std::string mp4_bytes(size_t size, char seed = 0);

// A tab on a site's home page, and a media host that serves only the page's own credentialed fetches. `serve` answers
// those; any other request to that host is refused.
class VideoSite {
 public:
  VideoSite(const std::string& site_host, const std::string& media_host, Handler serve);

  TlsServer& server() { return server_; }
  VemraRuntime& runtime() { return browser_.runtime(); }
  const SharedPage& page() const { return page_; }

 private:
  TlsServer server_;
  TestBrowser browser_;
  SharedPage page_;
};

}  // namespace vemra::test
