/*
 * Breaks the link between a runtime and its pages in several ways and checks what recover_page
 * reports and what becomes of the tabs. A test opens pages on a local server, subscribes to the
 * browser's events before it does the damage, and then recovers the pages, mostly all at once. The
 * order of the logged events shows how often a connection was tried, and marks left in the pages
 * show whether a tab survived or was opened anew.
 */
#include <csignal>
#include <list>

#include "async/parallel.h"
#include "cdp/connection/cdp.h"
#include "platform/browser_locations.h"
#include "support/browser/browser_event_log.h"
#include "support/browser/browser_user.h"
#include "support/browser/test_browser.h"
#include "support/expectations.h"
#include "support/tls_server.h"

namespace vemra::test {
namespace {

using testing::Each;

// Each page is on a site of its own, and so in a process of its own.
class Recovery : public testing::Test {
 protected:
  Recovery() {
    // So that a tab which is merely slow on a busy machine is not taken for a frozen one.
    Clock::set_speed(0.3);
    server_.serve("*", [](const Request&, Response& response) { response.send_html("<p>page"); });
  }

  static std::string address(size_t index) { return fmt::format("https://site-{}.test/moved", index); }

  static std::vector<SharedPage> open_pages(VemraRuntime& runtime, size_t count) {
    std::vector<SharedPage> pages;
    for (size_t index = 0; index < count; ++index) {
      pages.push_back(open_site_page(runtime, std::to_string(index), fmt::format("https://site-{}.test/", index)));
      // pushState changes the address without loading anything, so a recovered page must return to
      // /moved and not to where it was opened. window.state lives only in this document: it
      // survives a reattachment and is lost when the page is opened again.
      pages.back()->evaluate_json("history.pushState({}, '', '/moved'); return (window.state = 'kept');");
    }
    return pages;
  }

  // Uses as many workers as there are pages, so that the recoveries overlap and have to share one
  // reconnection. The results are in the order of the pages.
  static std::vector<PageRecovery> recover_together(VemraRuntime& runtime, const std::vector<SharedPage>& pages) {
    return parallel_map(pages, pages.size(), [&](const SharedPage& page) { return runtime.recover_page(*page); });
  }

  // Returns once the page is waiting for a reply that never comes.
  static void leave_waiting(std::list<Task<>>& waiters, const SharedPage& page) {
    // The promise sets the mark as it is created and never settles, so once the mark is seen, the
    // evaluation has begun and cannot end by itself.
    waiters.emplace_back([page] { page->evaluate_json("new Promise(() => (window.waiting = true))"); });
    ASSERT_TRUE(eventually([&] { return page->evaluate_json("window.waiting") == true; }));
  }

  TlsServer server_;
};

TEST_F(Recovery, AKilledManagedBrowserIsStartedOnceForAllRuns) {
  const Path profile = use_managed_browser({.server = &server_});
  VemraRuntime runtime;
  const auto pages = open_pages(runtime, 3);
  std::list<Task<>> waiters;
  for (const SharedPage& page : pages) leave_waiting(waiters, page);
  // Subscribed before the kill, or the first events could be missed.
  BrowserEventLog log(runtime.subscribe_browser_events());

  ::kill(browser_profile_holder(profile).value(), SIGKILL);
  // The evaluations that were waiting must end with an error, not hang on a connection that is
  // gone.
  for (Task<>& waiter : waiters) EXPECT_THAT(error_of([&] { waiter.get(); }), HasSubstr("CDP session closed"));
  EXPECT_THAT(recover_together(runtime, pages), Each(PageRecovery::Reopened));

  log.until("transport_disconnected");
  // Three recoveries ran together, yet "connecting 1" and "connected" appear once each, so the
  // others waited for the first.
  EXPECT_THAT(log.until("connected"), ElementsAre("disconnected CDP connection lost", "connecting 1", "connected"));
  for (size_t index = 0; index < pages.size(); ++index) EXPECT_EQ(pages[index]->current_url(), address(index));
}

TEST_F(Recovery, TabsThatOutliveTheSocketComeBackAndAreStillOurs) {
  TestBrowser browser({.server = &server_});
  VemraRuntime& runtime = browser.runtime();
  const auto pages = open_pages(runtime, 3);
  EXPECT_EQ(runtime.recover_page(*pages[0]), PageRecovery::NotNeeded);

  // Only the socket closes; the browser and its tabs live on.
  runtime.cdp()->browser_client()->close();
  EXPECT_THAT(recover_together(runtime, pages), Each(PageRecovery::Reattached));
  // The value would be gone if a page had been reloaded.
  for (const SharedPage& page : pages) EXPECT_EQ(page->evaluate_json("window.state"), "kept");

  runtime.disconnect_browser();
  BrowserUser user(browser.chromium().websocket_url());
  // Our three tabs are closed by the disconnection, which leaves a single one. After such a wanted
  // disconnection recover_page must fail and not connect again.
  EXPECT_TRUE(eventually([&] { return user.tabs().size() == 1; }));
  EXPECT_EQ(error_of([&] { runtime.recover_page(*pages[0]); }), "the browser was disconnected on purpose");
}

TEST_F(Recovery, AFrozenTabIsReplacedAndNeverListedAgain) {
  TestBrowser browser({.server = &server_});
  VemraRuntime& runtime = browser.runtime();
  const auto pages = open_pages(runtime, 2);
  const std::string frozen = pages[0]->target_id();
  BrowserEventLog log(runtime.subscribe_browser_events());

  // The loop keeps the page's main thread busy for good, so the tab answers nothing after the
  // evaluation has timed out.
  EXPECT_THAT(error_of([&] { pages[0]->evaluate_json("while (true);", 200ms); }), HasSubstr("timed out"));
  // The second page was healthy and keeps its tab; it reports Reattached, not NotNeeded, because
  // it is recovered along with its neighbour.
  EXPECT_THAT(recover_together(runtime, pages), ElementsAre(PageRecovery::Reopened, PageRecovery::Reattached));

  log.until("connected");
  // The count is 2 without the frozen tab and becomes 3 with its replacement. If the frozen one
  // were listed again, there would be one more.
  EXPECT_THAT(log.until("3 pages"), ElementsAre("2 pages", "3 pages"));
  EXPECT_FALSE(lists(log.pages(), frozen));
  EXPECT_EQ(pages[0]->current_url(), address(0));
  EXPECT_TRUE(eventually([&] { return !lists(runtime.list_pages(), frozen); }));
}

TEST_F(Recovery, ATabThatTheUserClosedIsNotReplacedAndTheirOwnIsNeverClosed) {
  TestBrowser browser({.server = &server_});
  VemraRuntime& runtime = browser.runtime();
  BrowserUser user(browser.chromium().websocket_url());
  const auto pages = open_pages(runtime, 2);
  std::list<Task<>> waiters;
  leave_waiting(waiters, pages[0]);

  // Closed from a connection of the user's own, so the runtime sees a tab vanish that it did not
  // close itself.
  user.close_tab(pages[0]->target_id());
  EXPECT_THAT(error_of([&] { waiters.front().get(); }), HasSubstr("closed"));
  // The connection is intact, so the other page needs nothing, and the closed one is reported
  // without a new tab.
  EXPECT_THAT(recover_together(runtime, pages), ElementsAre(PageRecovery::ClosedByUser, PageRecovery::NotNeeded));
  EXPECT_EQ(pages[1]->evaluate_json("window.state"), "kept");

  // From here on the first page stands for a tab that the user opened. Its session must have
  // followed before the runtime is shut down, hence the wait for the address.
  const std::string theirs = user.open_tab(address(0));
  runtime.rebind_page(*pages[0], theirs);
  EXPECT_TRUE(eventually([&] { return pages[0]->javascript_session().top_frame_url() == address(0); }));
  runtime.close_all_site_sessions();
  runtime.disconnect_browser();
  // Waiting until our own tab is gone shows that the closing has taken place; only then does it
  // mean something that the user's tab is still there.
  EXPECT_TRUE(eventually([&] { return !user.sees(pages[1]->target_id()); }));
  EXPECT_TRUE(user.sees(theirs));
}

TEST_F(Recovery, GivesUpAfterThreeAttempts) {
  TestBrowser browser;
  const SharedPage page = open_site_page(browser.runtime(), "a");
  BrowserEventLog log(browser.runtime().subscribe_browser_events());
  browser.chromium().kill();
  // Waits until the loss has been noticed, so that the recovery starts without a connection and
  // these entries do not mix with those checked below.
  log.until("disconnected CDP connection lost");

  // Makes the waits between the attempts pass ten times as fast.
  Clock::set_speed(10);
  const std::string error = error_of([&] { browser.runtime().recover_page(*page); });
  EXPECT_THAT(error, StartsWith("failed to connect CDP websocket"));
  // The result of until includes the entry it waited for, which the last matcher accepts. That
  // entry carries the same error that recover_page threw.
  EXPECT_THAT(log.until("disconnected " + error),
              ElementsAre("connecting 1", "connecting 2", "connecting 3", testing::_));
}

}  // namespace
}  // namespace vemra::test
