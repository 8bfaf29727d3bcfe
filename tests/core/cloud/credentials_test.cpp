/*
 * Checks how the account is read from, saved to and cleared from the credentials file, and how the
 * choice of the hosted model hangs on it. The tests write raw file contents or save an account,
 * then look through the public queries at what counts as signed in. Saving the account and taking
 * the hosted default are separate steps, and the default needs an account first.
 */
#include "cloud/credentials.h"

#include <atomic>

#include "async/parallel.h"
#include "cloud/account.h"
#include "cloud/client.h"
#include "config/auth_file.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

CloudCredentials account_of(std::string user_id) {
  return {.device_id = "device", .device_token = "token", .user_id = std::move(user_id)};
}

TEST(CloudCredentials, OnlyAnAccountWithAUserAndATokenIsSignedIn) {
  // With an address configured, the gateway error below can only come from the account.
  set_env("VEMRA_CLOUD_BASE_URL", "https://cloud.example.test");
  // In turn: an empty file, a file that is no object, a section that is no object, a missing user
  // and a blank token.
  for (const char* content : {"", "[]", R"({"vemra_cloud": 1})", R"({"vemra_cloud": {"device_token": "t"}})",
                              R"({"vemra_cloud": {"user_id": "u", "device_token": " "}})"}) {
    write_file(auth_file_path(), content);
    EXPECT_EQ(to_json_text(OrderedJson(auth_session())),
              R"({"logged_in":false,"user_id":"","phone":"","email":"","device_id":"","status":""})");
    EXPECT_EQ(error_of(llm_gateway_config), "sign in to use Vemra Agent") << content;
  }
}

TEST(CloudCredentials, TheFormerSectionCountsUntilAnAccountIsSaved) {
  write_file(auth_file_path(), R"({"vemra_pro": {"user_id": "old", "device_token": "t", "phone": " +861 "}})");
  EXPECT_EQ(auth_session().user_id, "old");
  // The stored section has no status, and a usable account without one counts as active.
  EXPECT_EQ(auth_session().status, "active");
  EXPECT_EQ(telemetry_account_snapshot().value().phone, "+861");

  save_credentials(account_of("new"));
  EXPECT_EQ(auth_session().user_id, "new");
  EXPECT_FALSE(telemetry_account_snapshot());

  clear_credentials();
  // Both sections must go, or the former one would sign the old user in again.
  EXPECT_EQ(read_auth_file(), Json::object());
}

TEST(CloudCredentials, TheVariableMovesOnlyTheAccount) {
  const Path moved = home() / "elsewhere/account.json";
  set_env("VEMRA_CLOUD_AUTH_FILE", moved);
  save_credentials(account_of("user"));

  EXPECT_TRUE(auth_session().logged_in);
  EXPECT_TRUE(read_auth_file(moved).contains("vemra_cloud"));
  EXPECT_EQ(read_auth_file(), Json::object());
}

TEST(CloudCredentials, TheHostedDefaultIsTakenOnceForEachUser) {
  EXPECT_FALSE(take_hosted_llm_default());
  set_hosted_llm_selected(true);
  EXPECT_FALSE(fs::exists(auth_file_path()));

  save_credentials(account_of("first"));
  std::atomic<int> taken = 0;
  // Eight calls compete and each success adds 1, so a sum of 1 shows that checking and marking
  // happen as one step.
  parallel_for(8, 8, [&](size_t) { taken += take_hosted_llm_default(); });
  EXPECT_EQ(taken, 1);
  EXPECT_TRUE(hosted_llm_selected());

  set_hosted_llm_selected(false);
  // Saving the same user again does not renew the default, so a choice that was turned off stays
  // off.
  save_credentials(account_of("first"));
  EXPECT_FALSE(take_hosted_llm_default());
  EXPECT_FALSE(hosted_llm_selected());

  save_credentials(account_of("second"));
  EXPECT_TRUE(take_hosted_llm_default());
}

}  // namespace
}  // namespace vemra::test
