/*
 * Starts a Chromium against the test's server, connects to it over its WebSocket address and opens
 * a blank tab there.
 */
#include "support/tab/test_tab.h"

#include "cdp/connection/cdp.h"
#include "cdp/connection/page_session_manager.h"
#include "config/settings.h"
#include "support/temporary_home.h"

namespace vemra::test {

TestTab::TestTab(const TlsServer& server) : browser_({.server = &server}), cdp_(std::make_shared<Cdp>()) {
  set_config_key("browser.action_speeds.other", "instant");
  // Set before connecting, since connect() is passed no address.
  set_env("VEMRA_CDP_WS", browser_.websocket_url());
  cdp_->connect({});
  page_ = PageSessionManager(cdp_).create_background_page("about:blank");
}

}  // namespace vemra::test
