#pragma once

#include <string>

#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/tls_server.h"

namespace vemra::test {

// A background tab of a real browser.
class PageTest : public testing::Test {
 protected:
  static constexpr char SITE[] = "https://site.test/";

  // Serves `html` at `SITE` and goes there.
  void show(std::string html) {
    server.serve("site.test",
                 [html](const Request&, Response& response) { response.send_html("<!doctype html>" + html); });
    page.navigate(SITE, 30s);
  }

  TlsServer server;
  TestTab tab{server};
  PageSession& page = *tab.page();
};

}  // namespace vemra::test
