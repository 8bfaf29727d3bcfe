/*
 * Times connecting to a browser with 100 tabs, one of them stuck in an endless loop, then checks
 * that a new page still evaluates script.
 */
#include "bench/support/report.h"
#include "support/browser/browser_event_log.h"
#include "support/browser/browser_user.h"
#include "support/browser/test_browser.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(BrowserConnection, IsNotHeldUpByAHundredTabsOrAFrozenOne) {
  TestBrowser browser;
  BrowserUser user(browser.chromium().websocket_url());
  // 98 tabs, which with the first one and the frozen one make 100.
  for (int count = 2; count < 100; ++count) user.open_tab();
  user.open_tab("data:text/html,<script>while (true);</script>");

  VemraRuntime& runtime = browser.runtime();
  // Subscribed before connecting, so that the first event is not missed.
  BrowserEventLog log(runtime.subscribe_browser_events());
  const auto connect = bench::timed([&] {
    runtime.connect_browser_once();
    EXPECT_THAT(log.until("100 pages"), ElementsAre("connecting 1", "connected", "100 pages"));
  });
  bench::report_figure({.name = "connect beside 100 tabs", .at_most = 1000}, connect());
  EXPECT_EQ(open_site_page(runtime, "new")->evaluate_json("1 + 1"), 2);
}

}  // namespace
}  // namespace vemra::test
