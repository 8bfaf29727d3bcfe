#include "support/application/test_application.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

TEST(BrowserCommands, FindConnectAndLetGoOfTheUsersBrowser) {
  const Chromium browser;
  set_env("VEMRA_CDP_WS", browser.websocket_url());
  TestApplication app;
  EXPECT_EQ(app.invoke("cdp_remote_debugging_status"), "ready");
  EXPECT_EQ(app.invoke("cdp_status")["reason"], "not_yet_connected");

  app.invoke("cdp_connect");
  app.invoke("cdp_connect");
  ASSERT_TRUE(eventually([&] { return app.invoke("cdp_status")["state"] == "connected"; }));

  app.invoke("cdp_disconnect");
  EXPECT_EQ(app.invoke("cdp_status"), Json({{"state", "disconnected"}, {"reason", "user_disconnected"}}));
  EXPECT_TRUE(is_process_alive(browser.pid()));
}

}  // namespace
}  // namespace vemra::test
