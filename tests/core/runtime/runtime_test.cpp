/*
 * Drives a VemraRuntime against a local Chromium, a refusing loopback server and a cloud double to
 * pin down when it admits work, shares or replaces a tab, and lets go of an idle browser. Leases
 * limit how many runs may use the browser, activity guards hold it without taking a slot, and site
 * pages are found again by their key. Environment variables are set before the runtime under test
 * is built. Effects that arrive later are awaited with eventually or through the event log.
 */
#include "runtime/runtime.h"

#include "async/parallel.h"
#include "async/sleep.h"
#include "config/settings.h"
#include "support/browser/browser_event_log.h"
#include "support/browser/browser_user.h"
#include "support/browser/test_browser.h"
#include "support/cloud_service.h"
#include "support/expectations.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

// Only BrowserBusy is turned into a value; another exception passes through and fails the test.
// Callers that go on to value() rely on a refusal, since an empty optional throws there.
std::optional<BrowserBusy> refusal_of(const std::function<void()>& work) {
  try {
    work();
    return std::nullopt;
  } catch (const BrowserBusy& refusal) {
    return refusal;
  }
}

TEST(Admission, RefusesALeaseBeyondTheLimitUntilOneIsGivenBack) {
  // Blank, zero, negative and non-numeric settings fall back to 3, while " 5 " is trimmed and read
  // as 5.
  const std::pair<const char*, size_t> cases[] = {{"", 3}, {"1", 1}, {" 5 ", 5}, {"0", 3}, {"-2", 3}, {"many", 3}};
  for (const auto& [setting, limit] : cases) {
    set_env("VEMRA_MAX_BROWSER_RUNS", setting);
    VemraRuntime runtime;
    // Held for the whole round to show that a guard uses up no slot: with the setting "1", one
    // lease is still granted.
    const ActivityGuard no_run = runtime.begin_activity();
    std::vector<BrowserLease> leases;
    // A refused acquire throws before push_back, so the vector holds granted leases only and
    // pop_back below frees a real slot.
    const auto take = [&] { leases.push_back(runtime.acquire_browser_lease()); };
    for (size_t count = 0; count < limit; ++count) take();

    const BrowserBusy refusal = refusal_of(take).value();
    EXPECT_EQ(refusal.kind(), BrowserBusy::Kind::Capacity);
    EXPECT_EQ(refusal.retry_after(), 1s);
    leases.pop_back();
    EXPECT_FALSE(refusal_of(take)) << setting;
  }
}

TEST(Admission, CallersShareAnAttemptsErrorAndLaterOnesWaitOutACoolDown) {
  OneShot<> refuse;
  // The answer is held back until both callers have had the chance to join one connection attempt;
  // the 403 then fails the websocket handshake.
  const LoopbackServer endpoint([&](const Request&, Response& response) {
    refuse.wait();
    response.send(403);
  });
  set_env("VEMRA_CDP_WS", fmt::format("ws://127.0.0.1:{}/", endpoint.port()));
  VemraRuntime runtime;
  const auto open = [&] { open_site_page(runtime, "a"); };
  Task first(open), second(open);
  ASSERT_TRUE(eventually([&] { return !endpoint.requests().empty(); }));
  refuse.set();

  const std::string error = error_of([&] { first.get(); });
  EXPECT_THAT(error, StartsWith("failed to connect CDP websocket"));
  EXPECT_EQ(error_of([&] { second.get(); }), error);
  // During the cool-down neither a lease nor a page reaches the endpoint, which is why the request
  // count is still 1.
  const BrowserBusy refusal = refusal_of([&] { std::ignore = runtime.acquire_browser_lease(); }).value();
  EXPECT_EQ(refusal.kind(), BrowserBusy::Kind::Connect);
  EXPECT_TRUE(refusal_of(open));
  EXPECT_EQ(endpoint.requests().size(), 1);

  // The clock runs fast only while the cool-down is slept through, and is set back before the next
  // attempt.
  Clock::set_speed(100);
  sleep_for(refusal.retry_after());
  Clock::set_speed(1);
  // The old error instead of a BrowserBusy, and a second request, show that a new attempt was
  // really made.
  EXPECT_EQ(error_of(open), error);
  EXPECT_EQ(endpoint.requests().size(), 2);
}

TEST(SitePage, IsOneTabForEachKeyAndIsReplacedWhenGone) {
  TestBrowser browser;
  VemraRuntime& runtime = browser.runtime();
  // A second client of the same browser, so that tabs are counted and closed without going through
  // the runtime.
  BrowserUser user(browser.chromium().websocket_url());
  EXPECT_EQ(error_of([&] { runtime.ensure_site_page_inner({" ", "a"}); }), "page key is empty");

  // Key "a" is asked for twice at once; both callers must end up with the same page.
  const auto pages = parallel_map(std::vector<std::string>{"a", "a", "b"}, 3,
                                  [&](const std::string& name) { return open_site_page(runtime, name); });
  EXPECT_EQ(pages[0], pages[1]);
  EXPECT_NE(pages[0], pages[2]);
  const auto fail = [](PageSession&) { throw Error("no start page"); };
  EXPECT_EQ(error_of([&] { runtime.ensure_site_page_inner({"test", "c"}, {.prepare = fail}); }), "no start page");
  // A tab whose prepare step threw is closed again. The three left are "a", "b" and one that no
  // key owns, which also outlasts closing all sessions below.
  EXPECT_TRUE(eventually([&] { return user.tabs().size() == 3; }));

  user.close_tab(pages[0]->target_id());
  // The runtime learns of the closed tab with a delay; asking for the key earlier could return the
  // dead page.
  ASSERT_TRUE(eventually([&] { return runtime.is_page_lost(*pages[0]); }));
  EXPECT_EQ(open_site_page(runtime, "a")->evaluate_json("1 + 1"), 2);
  runtime.close_site_session({"test", "b"});
  EXPECT_TRUE(eventually([&] { return !user.sees(pages[2]->target_id()); }));
  runtime.close_all_site_sessions();
  EXPECT_TRUE(eventually([&] { return user.tabs().size() == 1; }));
}

TEST(IdleReaper, ClosesSiteTabsButKeepsALocalBrowserConnected) {
  TestBrowser browser({}, {.idle_period = 50ms});
  const SharedPage page = open_site_page(browser.runtime(), "a");
  // The test still holds the SharedPage here: a reference alone does not keep a tab from being
  // reaped.
  EXPECT_TRUE(eventually([&] { return !lists(browser.runtime().list_pages(), page->target_id()); }));
  EXPECT_TRUE(std::holds_alternative<BrowserConnected>(browser.runtime().browser_status()));
}

// The cloud hands out the address of the local Chromium, and VEMRA_CDP_WS names the same one, so a
// test can change between remote and existing mode without a second browser. The server must be
// declared before the cloud service that is built on it.
class HostedBrowser : public testing::Test {
 protected:
  HostedBrowser() {
    cloud_.sign_in();
    cloud_.offer_browser(chromium_.websocket_url());
    set_config_key("chrome.profile", "remote");
    set_env("VEMRA_CDP_WS", chromium_.websocket_url());
  }

  TlsServer server_;
  CloudService cloud_{server_};
  Chromium chromium_;
};

TEST_F(HostedBrowser, IsReleasedWhenIdleButNotUnderALeaseOrAGuard) {
  VemraRuntime runtime({.idle_period = 20ms});
  BrowserEventLog log(runtime.subscribe_browser_events());
  BrowserLease lease = runtime.acquire_browser_lease();
  const SharedPage page = open_site_page(runtime, "a");
  // The script takes 200 ms, ten idle periods of 20 ms, so a browser that nothing held would be
  // released meanwhile.
  const auto outlast_the_idle_period = [&] { page->evaluate_json("new Promise((done) => setTimeout(done, 200))"); };
  EXPECT_TRUE(page->is_remote_browser());
  outlast_the_idle_period();
  // Taken before the lease is given back, so that there is no moment without a holder.
  ActivityGuard guard = runtime.begin_activity();
  lease.reset();
  outlast_the_idle_period();
  EXPECT_EQ(cloud_.browser_sessions_open(), 1);

  guard.reset();
  // Waiting for the event first keeps the session count below from being read too early.
  log.until("disconnected idle_released");
  EXPECT_EQ(cloud_.browser_sessions_open(), 0);
}

TEST_F(HostedBrowser, IsLeftNearItsEndOrForAnotherModeButNotUnderAnotherRun) {
  cloud_.offer_browser(chromium_.websocket_url(), 100);
  VemraRuntime runtime;
  const BrowserLease own = runtime.acquire_browser_lease();
  // With holds_lease the caller's own lease is not taken for another run, which would otherwise
  // block every change of browser.
  const auto open = [&] { return runtime.ensure_site_page_inner({"test", "a"}, {.holds_lease = true}); };
  // The second lease lives only as long as this call, so the next plain open() is alone on the
  // browser again.
  const auto error_beside_another_run = [&] {
    const BrowserLease other = runtime.acquire_browser_lease();
    return std::string(refusal_of(open).value().what());
  };
  open();

  cloud_.offer_browser(chromium_.websocket_url());
  EXPECT_EQ(error_beside_another_run(), "the hosted browser session is about to expire and other runs are still on it");
  EXPECT_TRUE(open()->is_remote_browser());
  EXPECT_EQ(cloud_.browser_sessions_created(), 2);

  set_config_key("chrome.profile", "existing");
  EXPECT_EQ(error_beside_another_run(),
            "the browser source changed while other runs are still on the previous browser");
  // Once alone, the run moves to the local browser and the hosted session is closed, not just
  // left.
  EXPECT_FALSE(open()->is_remote_browser());
  EXPECT_EQ(cloud_.browser_sessions_open(), 0);
}

}  // namespace
}  // namespace vemra::test
