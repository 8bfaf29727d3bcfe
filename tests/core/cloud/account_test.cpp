/*
 * Exercises logging out while the service answers normally, cannot be reached, refuses or hangs.
 * In the failing cases the account must still leave the local file, and a failed request is
 * reported as an error as well. Each test signs in through the fixture's service and then inspects
 * the requests it received or the session left on disk.
 */
#include "cloud/account.h"

#include "async/task.h"
#include "cloud_test.h"
#include "config/auth_file.h"
#include "support/dead_ports.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

using Logout = CloudTest;

TEST_F(Logout, RevokesTheTokenAndSendsNothingWhenSignedOut) {
  logout();
  EXPECT_FALSE(fs::exists(auth_file_path()));

  cloud_.sign_in();
  logout();
  logout();
  EXPECT_FALSE(auth_session().logged_in);
  // Three logouts give one request: the first and the last find no account and must stay silent.
  ASSERT_EQ(cloud_.requests().size(), 1U);
  EXPECT_EQ(cloud_.requests("/v1/auth/logout").at(0).method, "POST");
}

TEST_F(Logout, WithTheServiceDownRemovesTheAccountAndKeepsTheModelKeys) {
  const std::string keys = R"({"openai": {"api_key": "sk-12345678"}, "defaults": {"provider": "openai"}})";
  write_file(auth_file_path(), keys);
  cloud_.sign_in();
  const ClosedPort down;
  set_env("VEMRA_CLOUD_BASE_URL", down.url());

  EXPECT_THAT(error_of(logout), StartsWith("failed to call logout endpoint: error sending request"));
  EXPECT_EQ(read_auth_file(), parse_json(keys));
}

TEST_F(Logout, ARefusalIsReportedThoughTheAccountIsGone) {
  cloud_.sign_in();
  answer("/v1/auth/logout", 500, "broken");
  EXPECT_EQ(error_of(logout), "logout failed (500 Internal Server Error): broken");
  EXPECT_FALSE(auth_session().logged_in);
}

TEST_F(Logout, QuittingWhileTheServiceHangsLeavesTheUserSignedOut) {
  cloud_.sign_in();
  cloud_.serve("/v1/auth/logout", [](const Request&, Response& response) { response.stall(); });
  {
    // The task is destroyed at the end of this scope with its request unanswered, so the wait
    // below must first see that request arrive.
    const Task<> signing_out(logout);
    ASSERT_TRUE(eventually([&] { return !cloud_.requests().empty(); }));
  }
  EXPECT_FALSE(auth_session().logged_in);
}

}  // namespace
}  // namespace vemra::test
