/*
 * Covers the life of a remote browser session: creating it needs an account and remaining quota,
 * and releasing it must not depend on the state of the caller. A release that goes wrong is
 * written to the log and not thrown. The connect URL holds a key, so errors and log lines are
 * searched for it.
 */
#include "cloud/browser_sessions.h"

#include "async/cancellation.h"
#include "cloud_test.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

constexpr const char* CONNECT_URL = "wss://browser.example.test/?key=secret";

class RemoteBrowserSessions : public CloudTest {
 protected:
  // The offer is in place before each test body, and a test that needs another one replaces it.
  RemoteBrowserSessions() { cloud_.offer_browser(CONNECT_URL, 900); }
};

TEST_F(RemoteBrowserSessions, NeedAnAccountAndDailyTime) {
  EXPECT_EQ(error_of(create_remote_browser_session), "sign in to use the remote browser");
  cloud_.sign_in();
  cloud_.offer_browser("");
  EXPECT_THROW(create_remote_browser_session(), RemoteBrowserQuotaExceeded);
}

TEST_F(RemoteBrowserSessions, AreReleasedEvenByCancelledWorkAfterTheSettingsChanged) {
  cloud_.sign_in();
  const RemoteBrowserSession session = create_remote_browser_session();
  EXPECT_EQ(session.connect_url, CONNECT_URL);
  EXPECT_EQ(session.timeout_seconds, 900);
  EXPECT_EQ(cloud_.browser_sessions_open(), 1U);

  // The session has to be released at the service that opened it, so the address in force now must
  // not be used.
  set_env("VEMRA_CLOUD_BASE_URL", "https://other.example.test");
  // The time limit of 0s has already run out when the release starts, and it must go through all
  // the same.
  try_within(0s, [&] { release_remote_browser_session(session); });
  EXPECT_EQ(cloud_.browser_sessions_open(), 0U);
}

TEST_F(RemoteBrowserSessions, AnUnusableOneIsReleasedAndNotShown) {
  cloud_.sign_in();
  answer("/v1/browser/sessions", 200, to_json_text(Json{{"session_id", "a/b"}, {"connect_url", CONNECT_URL}}));
  const std::string error = error_of(create_remote_browser_session);
  EXPECT_THAT(error, StartsWith("invalid remote browser session: "));
  EXPECT_THAT(error, Not(HasSubstr("secret")));
  // The slash in the id is sent as %2F, since a bare one would split the id into two path
  // segments.
  EXPECT_EQ(cloud_.requests().back().path, "/v1/browser/sessions/a%2Fb");
}

TEST_F(RemoteBrowserSessions, AReleaseThatFailsOrHangsIsLoggedWithoutSecrets) {
  cloud_.sign_in();
  const RemoteBrowserSession session = create_remote_browser_session();
  testing::internal::CaptureStderr();
  answer("/v1/browser/sessions/", 500);
  release_remote_browser_session(session);
  cloud_.serve("/v1/browser/sessions/", [](const Request&, Response& response) { response.stall(); });
  // The stalled release ends only by its timeout, which the faster clock brings forward.
  Clock::set_speed(20);
  release_remote_browser_session(session);

  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("remote browser session release failed; server-side timeout will reap it"));
  EXPECT_THAT(log, HasSubstr("remote browser session release timed out; server-side timeout will reap it"));
  EXPECT_THAT(log, Not(testing::AnyOf(HasSubstr("secret"), HasSubstr(CloudService::DEVICE_TOKEN))));
}

}  // namespace
}  // namespace vemra::test
