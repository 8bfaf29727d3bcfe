/*
 * Connects to real browsers in the managed, automatic and remote modes and checks who owns the
 * browser afterwards. A browser that the connection launched is ended on disconnect, while one
 * that was already there is left running. In remote mode a local browser plays the hosted one, and
 * a fake cloud service counts the sessions created and still open, which shows whether each was
 * released.
 */
#include "cdp/connection/browser_provider.h"

#include "cdp/connection/cdp.h"
#include "cdp/connection/discovery.h"
#include "platform/browser_locations.h"
#include "support/browser/browser_event_log.h"
#include "support/browser/test_browser.h"
#include "support/cloud_service.h"
#include "support/dead_ports.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/time.h"

namespace vemra::test {
namespace {

const ChromeConnectOptions MANAGED{.profile = ChromeProfile::Managed};
const ChromeConnectOptions REMOTE{.profile = ChromeProfile::Remote};

// Throws if the status holds another state, so a test that uses it also checks that the connection
// stands.
BrowserConnected connected(const Cdp& cdp) {
  return std::get<BrowserConnected>(cdp.status());
}

TEST(ManagedMode, EndsOnDisconnectAndKeepsItsCookiesEvenWhenTheSocketWasLost) {
  const Path profile = use_managed_browser();
  // Gives the browser of a busy machine time to save them.
  Clock::set_speed(0.2);
  Cdp cdp;
  for (const int round : {0, 1, 2}) {
    cdp.connect(MANAGED);
    EXPECT_EQ(connected(cdp).source, "managed_profile:" + profile.string());
    // The id is read while the browser still holds the profile, since the check after the
    // disconnect needs it.
    const pid_t browser = browser_profile_holder(profile).value();
    const auto client = cdp.browser_client();
    // Each round adds a cookie under a new name, so round 2 finds the two from rounds 0 and 1. The
    // expiry time matters: a cookie without one lasts only for the browser's session and would not
    // be kept.
    EXPECT_EQ(client->execute("Storage.getCookies").at("cookies").size(), round);
    const Json cookie = {
        {"name", std::to_string(round)}, {"value", "1"}, {"domain", "site.test"}, {"expires", unix_seconds() + 600}};
    client->execute("Storage.setCookies", {{"cookies", Json::array({cookie})}});

    // In the middle round the socket is already gone when the disconnect comes. Round 2 then shows
    // whether that browser still saved its cookies.
    if (round == 1) client->close();
    cdp.disconnect(USER_DISCONNECTED);
    EXPECT_FALSE(is_process_alive(browser));
  }
}

TEST(ManagedMode, ReusesAHolderThatAnswersAndNeverEndsOneOfTheUsers) {
  const Chromium holder({.profile = use_managed_browser()});
  Cdp cdp;
  cdp.connect(MANAGED);
  EXPECT_THAT(holder.websocket_url(), StartsWith(connected(cdp).endpoint));
  cdp.disconnect(USER_DISCONNECTED);

  // Without its port file the browser can't be reached, yet it still holds the profile. Connecting
  // must then fail rather than end a process that it did not launch.
  fs::remove(port_file_of(holder.profile()));
  EXPECT_THAT(error_of([&] { cdp.connect(MANAGED); }), StartsWith("another chrome instance"));
  EXPECT_TRUE(is_process_alive(holder.pid()));
}

TEST(ManagedMode, EndsAnEarlierLaunchThatDoesNotAnswer) {
  const Path profile = use_managed_browser();
  ManagedBrowser earlier, later;
  earlier.reach(profile);
  // The same lost port file as above, but here the holder was launched by a ManagedBrowser, so the
  // later one may end it and take over the profile.
  fs::remove(port_file_of(profile));
  later.reach(profile);
  EXPECT_FALSE(earlier.is_running());
  EXPECT_TRUE(later.is_running());
}

TEST(ManagedMode, ALockWhoseIdHasPassedToAnotherProcessHasNoHolder) {
  const ChildProcess bystander({.program = "sleep", .arguments = {"600"}});
  // The lock is a link whose target ends in a process id. This id is alive but belongs to a sleep
  // command, so being alive is not enough to count as the holder.
  fs::create_symlink(fmt::format("some-host-{}", bystander.pid()), home() / "SingletonLock");
  EXPECT_FALSE(browser_profile_holder(home()));
}

TEST(ManagedMode, SaysWhyNoBrowserStarted) {
  const std::pair<Path, std::string_view> cases[] = {
      {home() / "missing", "no chrome/chromium executable at"},
      {install_script("crashing", "exit 3"), "managed chrome failed to start: it ended with exit status: 3"},
      {install_script("hanging", "exec sleep 600"), "managed chrome failed to start: it opened no debugging port"},
  };
  for (const auto& [program, complaint] : cases) {
    set_env("CHROME", program);
    // Shortens the real wait for a debugging port that is not going to open. The loop does not set
    // the speed back, so this case stands last.
    if (program.filename() == "hanging") Clock::set_speed(200);
    EXPECT_THAT(error_of([] { Cdp().connect(MANAGED); }), StartsWith(std::string(complaint)));
  }
}

TEST(AutoMode, PrefersTheUsersBrowserAndElseLaunchesOne) {
  use_managed_browser();
  Chromium users({.profile = home() / ".config/chromium"});
  Cdp cdp;
  cdp.connect({.profile = ChromeProfile::Auto});
  EXPECT_FALSE(connected(cdp).managed);
  cdp.disconnect(USER_DISCONNECTED);

  users.kill();
  cdp.connect({.profile = ChromeProfile::Auto});
  EXPECT_TRUE(connected(cdp).managed);
}

// The members depend on their order: the cloud service needs the server, and the log needs the
// connection it subscribes to. The sign-in runs once they are all built.
class RemoteMode : public testing::Test {
 protected:
  RemoteMode() { cloud_.sign_in(); }

  TlsServer server_;
  CloudService cloud_{server_};
  Cdp cdp_;
  BrowserEventLog log_{cdp_.subscribe()};
};

TEST_F(RemoteMode, KeepsOneSessionAcrossALostSocketAndReleasesItOnDisconnect) {
  const Chromium hosted;
  cloud_.offer_browser(hosted.websocket_url(), 900);
  cdp_.connect(REMOTE);
  EXPECT_EQ(connected(cdp_).remote_timeout_seconds, 900);
  // The hosted browser's address would let a reader of the status control it, so its path must not
  // appear there.
  EXPECT_THAT(status_to_json(cdp_.status()).dump(), Not(HasSubstr("devtools")));

  cdp_.browser_client()->close();
  cdp_.reconnect();
  // Still one session: the reconnect went back to the session in hand rather than ask for another.
  EXPECT_EQ(cloud_.browser_sessions_created(), 1);
  cdp_.disconnect(USER_DISCONNECTED);
  EXPECT_EQ(cloud_.browser_sessions_open(), 0);
}

TEST_F(RemoteMode, ReportsTheEndOfTheTermAndReconnectsToANewSession) {
  const Chromium hosted;
  // A term of one second, so that it runs out during the test.
  cloud_.offer_browser(hosted.websocket_url(), 1);
  cdp_.connect(REMOTE);
  EXPECT_THAT(log_.until("disconnected remote browser session expired"), testing::Contains("remote_lease_expired"));

  cloud_.offer_browser(hosted.websocket_url());
  cdp_.reconnect();
  EXPECT_EQ(cloud_.browser_sessions_created(), 2);
  // Two were created and one is open, so the expired session does not linger beside its successor.
  EXPECT_EQ(cloud_.browser_sessions_open(), 1);
  cdp_.disconnect(USER_DISCONNECTED);
}

TEST_F(RemoteMode, ReleasesASessionWhoseHandshakeFails) {
  const ClosedPort closed;
  // The session is created before the socket is tried, so a refused port leaves one to release.
  // The secret stands in both the path and the query, and the error may show neither.
  cloud_.offer_browser(closed.url("ws") + "/secret?token=secret");
  EXPECT_THAT(error_of([&] { cdp_.connect(REMOTE); }), AllOf(HasSubstr("remote browser"), Not(HasSubstr("secret"))));
  EXPECT_EQ(cloud_.browser_sessions_created(), 1);
  EXPECT_EQ(cloud_.browser_sessions_open(), 0);
}

TEST_F(RemoteMode, KeepsTheTypeOfAUsedUpQuota) {
  // No browser was offered to the cloud service, and its refusal must arrive as this type and not
  // as a general error.
  EXPECT_THROW(cdp_.connect(REMOTE), RemoteBrowserQuotaExceeded);
}

}  // namespace
}  // namespace vemra::test
