#include "async/task.h"
#include "support/application/test_application.h"
#include "support/cloud_service.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

class AccountCommands : public testing::Test {
 protected:
  AccountCommands() { install_script("xdg-open", R"(printf %s "$1" >"$HOME/opened")"); }

  Task<Json> begin_google_login() {
    const size_t opened = app_.events("auth-google-browser-opened").size();
    Task login([this] { return app_.invoke("auth_google_login", {{"link", false}}); });
    EXPECT_TRUE(eventually([&] { return app_.events("auth-google-browser-opened").size() > opened; }));
    return login;
  }

  TlsServer server_;
  CloudService cloud_{server_};
  TestApplication app_;
};

TEST_F(AccountCommands, SignInByTextMessageAndOutAgain) {
  const std::string phone = " 138 0000 0000 ";
  const Json challenge = app_.invoke("auth_sms_send", {{"phone", phone}});
  const Json session =
      app_.invoke("auth_sms_verify",
                  {{"challengeId", challenge["challenge_id"]}, {"phone", phone}, {"code", CloudService::SMS_CODE}});

  EXPECT_EQ(session["phone"], CloudService::PHONE);
  EXPECT_EQ(app_.invoke("auth_session"), session);
  EXPECT_EQ(app_.invoke("auth_logout"), nullptr);
  EXPECT_EQ(app_.invoke("auth_session")["logged_in"], false);
}

TEST_F(AccountCommands, GoogleSignInRunsOneAtATimeAndMayBeCancelledAndTriedAgain) {
  app_.invoke("auth_google_cancel");
  Task abandoned = begin_google_login();
  EXPECT_EQ(error_of([&] { app_.invoke("auth_google_login", {{"link", false}}); }), "Google login already in progress");
  app_.invoke("auth_google_cancel");
  EXPECT_EQ(error_of([&] { abandoned.get(); }), "Google login cancelled");
  EXPECT_FALSE(app_.was_brought_to_front());

  fs::remove(home() / "opened");
  Task login = begin_google_login();
  ASSERT_TRUE(eventually([] { return !read_file_if_exists(home() / "opened").value_or("").empty(); }));
  http_send({.url = cloud_.consent(read_file(home() / "opened"))});

  EXPECT_EQ(login.get()["email"], CloudService::EMAIL);
  EXPECT_TRUE(app_.was_brought_to_front());
}

TEST_F(AccountCommands, GoogleSignInEndsWhenNoBrowserOpens) {
  Clock::set_speed(0.1);
  install_script("xdg-open", "exit 3");

  EXPECT_EQ(error_of([&] {
              app_.invoke("auth_google_login", {{"link", false}});
            }),
            "failed to open Google login browser");
  EXPECT_THAT(app_.events("auth-google-browser-opened"), IsEmpty());
}

}  // namespace
}  // namespace vemra::test
