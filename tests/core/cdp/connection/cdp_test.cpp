/*
 * Checks what a connection does to a browser that someone else is using, and how it ends. A
 * second, independent client plays the user, so tabs are counted from outside the connection under
 * test. The event log gives the order of state changes and also serves as a barrier: waiting for a
 * page count makes sure that earlier tab changes have been seen before the next step. The last
 * tests use an endpoint that accepts a connection and stays silent.
 */
#include "cdp/connection/cdp.h"

#include "async/task.h"
#include "cdp/connection/page_session_manager.h"
#include "cdp/page/page_session.h"
#include "config/settings.h"
#include "support/browser/browser_event_log.h"
#include "support/browser/browser_user.h"
#include "support/chromium.h"
#include "support/dead_ports.h"
#include "support/expectations.h"
#include "support/held_document.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"

namespace vemra::test {
namespace {

// The page manager shares the connection, while the user has a socket of their own that outlasts a
// disconnect. The log subscribes before any test connects, so it holds the first events too.
class ExistingBrowser : public testing::Test {
 protected:
  ExistingBrowser() {
    set_config_key("browser.action_speeds.other", "instant");
    set_env("VEMRA_CHROME_USER_DATA_DIR", chromium_.profile());
  }

  Chromium chromium_;
  BrowserUser user_{chromium_.websocket_url()};
  std::shared_ptr<Cdp> cdp_ = std::make_shared<Cdp>();
  BrowserEventLog log_{cdp_->subscribe()};
  PageSessionManager pages_{cdp_};
};

TEST_F(ExistingBrowser, IsLeftAsItWasFound) {
  // The script keeps this tab too busy to answer, so a connect that needed a reply from each page
  // would hang here.
  const std::string theirs = user_.open_tab("data:text/html,<script>while (true);</script>");
  EXPECT_EQ(status_to_json(cdp_->status()).dump(), R"({"state":"disconnected","reason":"not_yet_connected"})");
  cdp_->connect_once();
  // A second call on a live connection does nothing, as the single "connecting 1" below shows.
  cdp_->connect_once();
  EXPECT_THAT(log_.until("2 pages"), ElementsAre("connecting 1", "connected", "2 pages"));
  EXPECT_FALSE(user_.is_debugged(theirs));
  const OrderedJson status = status_to_json(cdp_->status());
  EXPECT_EQ(status.at("endpoint"), fmt::format("ws://127.0.0.1:{}", chromium_.port()));
  EXPECT_THAT(status.at("browser_version").get<std::string>(), HasSubstr("Chrome/"));
  EXPECT_EQ(status.at("page_count"), 2);
  EXPECT_EQ(status.at("remote_remaining_seconds"), nullptr);

  const SharedPage background = pages_.create_background_page("");
  const std::string foreground = pages_.create_page("data:text/html,hello")->target_id();
  // Closing a page that was attached to the user's tab must leave the tab open. The five pages are
  // the first tab, the busy one, this one and our two, so three remain after the disconnect.
  pages_.attach_page(user_.open_tab())->close();
  log_.until("5 pages");
  cdp_->disconnect(USER_DISCONNECTED);

  EXPECT_THAT(log_.until("0 pages"), ElementsAre("disconnected user_disconnected", "0 pages"));
  EXPECT_TRUE(eventually([&] { return !user_.sees(background->target_id()) && !user_.sees(foreground); }));
  EXPECT_EQ(user_.tabs().size(), 3);
  EXPECT_EQ(error_of([&] { pages_.create_page(""); }), "CDP browser websocket is not connected");
}

TEST_F(ExistingBrowser, OnlyTheUserClosingOurTabIsAnInterruption) {
  cdp_->connect({});
  const std::string theirs = user_.open_tab();
  SharedPage dropped = pages_.create_background_page("");
  const SharedPage kept = pages_.create_background_page("");
  log_.until("4 pages");

  // Letting go of the last reference closes our own tab. Neither that nor the user closing their
  // own tab may be logged as an interruption, so the page counts follow one another directly.
  dropped.reset();
  user_.close_tab(theirs);
  EXPECT_THAT(log_.until("2 pages"), ElementsAre("3 pages", "2 pages"));
  user_.close_tab(kept->target_id());
  EXPECT_THAT(log_.until("1 pages"), ElementsAre("target_closed_by_user", "1 pages"));
}

TEST_F(ExistingBrowser, ADisconnectClosesOurTabsEvenAfterATimeOut) {
  cdp_->connect({});
  const SharedPage page = pages_.create_background_page("");
  log_.until("2 pages");
  // The endless loop keeps the page from answering, and the missed reply marks the whole transport
  // as unhealthy. The disconnect must still get the tab closed after that.
  EXPECT_THAT(error_of([&] { page->evaluate_json("while (true);", 100ms); }), HasSubstr("timed out"));
  EXPECT_THAT(log_.until("disconnected CDP transport is unhealthy: Runtime.evaluate was not answered"),
              ElementsAre("transport_disconnected", testing::_));

  cdp_->disconnect(USER_DISCONNECTED);
  EXPECT_TRUE(eventually([&] { return !user_.sees(page->target_id()); }));
}

TEST_F(ExistingBrowser, ATabDroppedWhileTheSocketIsDownIsClosedOnReconnecting) {
  cdp_->connect({});
  SharedPage page = pages_.create_background_page("");
  const std::string id = page->target_id();
  cdp_->browser_client()->close();
  // The close can't be sent now, so the connection has to remember the tab until it is back.
  EXPECT_EQ(error_of([&] { page->close(); }), "CDP session is closed");

  cdp_->reconnect();
  EXPECT_TRUE(eventually([&] { return !user_.sees(id); }));
}

TEST_F(ExistingBrowser, AnAbandonedOpeningLeavesNoTabAndAHealthyConnection) {
  const SilentPort slow_site;
  cdp_->connect({});
  // The site never answers, so no opening can finish. The three limits give up at different
  // moments, some perhaps before the tab's id is known, and just the browser's first tab may be
  // left.
  for (const Duration patience : {1ms, 20ms, 500ms})
    EXPECT_FALSE(try_within(patience, [&] { pages_.create_page(slow_site.url()); }));

  EXPECT_TRUE(eventually([&] { return user_.tabs().size() == 1; }));
  EXPECT_EQ(pages_.create_background_page("")->evaluate_json("document.hasFocus()"), true);
}

// The browser answers the close of a tab whose document is about to commit, and keeps the tab. The disconnects come
// ever later after the document was sent, so that some meet its commit however fast the machine is.
TEST(BrowserWithSites, ADisconnectAsATabsDocumentArrivesLeavesNoTab) {
  TlsServer server;
  const Chromium chromium({.server = &server});
  BrowserUser user(chromium.websocket_url());
  set_env("VEMRA_CHROME_USER_DATA_DIR", chromium.profile());
  for (int delay = 0; delay <= 30; delay += 2) {
    HeldDocument next(server);
    const auto cdp = std::make_shared<Cdp>();
    cdp->connect({});
    const SharedPage tab = PageSessionManager(cdp).create_background_page("about:blank");
    // Runs on a task of its own because the document is held back while the command waits. Its
    // result is not asked for, as the disconnect may cut it off.
    const Task navigation([&] { tab->execute("Page.navigate", {{"url", HeldDocument::URL}}); });
    next.arrive(std::chrono::milliseconds(delay));
    cdp->disconnect(USER_DISCONNECTED);
    // Asked once, without eventually, so the tab has to be gone by the time the disconnect
    // returns.
    EXPECT_FALSE(user.sees(tab->target_id())) << delay << " ms after the document";
  }
}

TEST(SilentEndpoint, FailsAtTheHandshakesDeadline) {
  const SilentPort silent;
  set_env("VEMRA_CDP_WS", silent.url("ws") + "/secret");
  // The 60 seconds of the deadline pass in about 0.3 seconds of real time.
  Clock::set_speed(200);
  const Instant start = Clock::now();
  EXPECT_EQ(error_of([] { Cdp().connect({}); }),
            fmt::format("failed to connect CDP websocket at {}: handshake timed out", silent.url("ws")));
  EXPECT_GE(Clock::now() - start, 60s);
}

TEST(SilentEndpoint, ADisconnectEndsTheWaitButACancelledCallerDoesNot) {
  const SilentPort silent;
  set_env("VEMRA_CDP_WS", silent.url("ws"));
  Cdp cdp;
  BrowserEventLog log(cdp.subscribe());
  Task waiter([&] { cdp.connect({}); });
  // Makes sure that the first caller's attempt is under way, so that the next one joins it.
  log.until("connecting 1");
  // Cancelling one caller ends that caller's wait alone. The attempt goes on for the other, and
  // the log below shows no second "connecting".
  expect_interruptible([&] { cdp.connect({}); });
  EXPECT_FALSE(waiter.is_finished());

  cdp.disconnect(USER_DISCONNECTED);
  EXPECT_EQ(error_of([&] { waiter.get(); }), "the browser was disconnected while connecting");
  EXPECT_THAT(log.until("0 pages"), ElementsAre("disconnected user_disconnected", "0 pages"));
}

}  // namespace
}  // namespace vemra::test
