#pragma once

#include <string>

#include "cdp/connection/browser_events.h"
#include "cdp/connection/raw_client.h"

namespace vemra::test {

// The person at the browser, who opens, sees and closes tabs behind Vemra's back.
class BrowserUser {
 public:
  explicit BrowserUser(const std::string& websocket_url) : client_(Url::parse(websocket_url)) {}

  // Gives the target id.
  std::string open_tab(const std::string& url = "about:blank");
  void close_tab(const std::string& target_id);
  PageList tabs();
  bool sees(const std::string& target_id);
  // Whether any debugger is attached to the tab.
  bool is_debugged(const std::string& target_id);

 private:
  RawCdpClient client_;
};

bool lists(const PageList& pages, const std::string& target_id);

}  // namespace vemra::test
