/*
 * Drives the Google sign-in from both ends: a background task runs the login, while the test plays
 * the browser that visits the callback address. The consent URL passes from the task to the test,
 * the fixture's service turns it into a callback URL, and visiting that lets the task finish.
 * Other tests cover linking to an existing account, declining, running out of time and failing
 * before any wait begins.
 */
#include "cloud/google_sign_in.h"

#include "async/task.h"
#include "cloud_test.h"
#include "net/tcp.h"

namespace vemra::test {
namespace {

// A sign-in that has opened the consent page and waits for the browser to come back.
class PendingSignIn {
 public:
  // The task captures this object and starts at once, so the object must stay where it was built.
  explicit PendingSignIn(bool link = false)
      : task_([this, link] {
          return sign_in_with_google({link, [this](const std::string& url) { consent_url_.set(url); }});
        }) {}

  // Blocks until the login has handed over its consent URL, so a login that fails earlier has to
  // be observed through result().
  const std::string& consent_url() { return consent_url_.wait(); }
  AuthSession result() { return task_.get(); }

 private:
  // Declared before the task, so that it exists when the task starts and is destroyed only after
  // the task.
  OneShot<std::string> consent_url_;
  Task<AuthSession> task_;
};

HttpResponse visit(const Url& url) {
  return http_send({.url = url.str()});
}

std::string error_with_page_opener(const std::function<void(const std::string&)>& open_consent_page) {
  return error_of([&] { sign_in_with_google({.open_consent_page = open_consent_page}); });
}

using GoogleLogin = CloudTest;

TEST_F(GoogleLogin, SurvivesStrayRequestsAndASilentConnection) {
  PendingSignIn sign_in;
  EXPECT_THAT(sign_in.consent_url(), StartsWith("https://accounts.google.com/o/oauth2/v2/auth?"));
  const Url callback = Url::parse(cloud_.consent(sign_in.consent_url()));
  const std::string state = callback.query_value("state").value();

  // This connection sends nothing and stays open to the end of the test, so the listener must not
  // wait for it before serving others.
  const Descriptor silent = tcp_connect(callback.host(), callback.port().value());
  // The strays are a wrong state, an error without a state, the right state with an empty code,
  // and the right state on another path. None of them may end the login.
  for (const Url& stray :
       {callback.with_query({{"state", "forged"}, {"code", "stolen"}}),
        callback.with_query({{"error", "access_denied"}}), callback.with_query({{"state", state}, {"code", ""}}),
        callback.resolve("/other?code=stolen&state=" + state).value()}) {
    EXPECT_EQ(visit(stray).status, 400) << stray.str();
  }
  EXPECT_EQ(http_send({.method = "POST", .url = callback.str()}).status, 400);

  EXPECT_THAT(visit(callback).body, HasSubstr("Return to vemra to finish signing in."));
  EXPECT_EQ(sign_in.result().email, CloudService::EMAIL);
  EXPECT_TRUE(auth_session().logged_in);
}

TEST_F(GoogleLogin, LinkingNeedsAnAccountAndSendsItsToken) {
  EXPECT_EQ(error_of([] { PendingSignIn(true).result(); }), "sign in before linking Google");

  cloud_.sign_in();
  PendingSignIn linking(true);
  visit(Url::parse(cloud_.consent(linking.consent_url())));
  EXPECT_EQ(linking.result().email, CloudService::EMAIL);
  EXPECT_EQ(cloud_.requests().back().path, "/v1/auth/google/link");
}

TEST_F(GoogleLogin, DecliningCancelsIt) {
  PendingSignIn sign_in;
  const Url callback = Url::parse(cloud_.consent(sign_in.consent_url()));
  // A refusal counts only with the matching state, whereas the same error without it was a stray
  // request above.
  visit(callback.with_query({{"state", callback.query_value("state").value()}, {"error", "access_denied"}}));
  EXPECT_EQ(error_of([&] { sign_in.result(); }), "Google login cancelled");
  EXPECT_FALSE(auth_session().logged_in);
}

TEST_F(GoogleLogin, EndsWhenNobodyAnswers) {
  expect_interruptible([] { sign_in_with_google({.open_consent_page = [](const std::string&) {}}); });
  // The clock is sped up from within the page opener, just before the wait for the browser, so the
  // timeout comes quickly.
  EXPECT_THAT(error_with_page_opener([](const std::string&) { Clock::set_speed(3000); }),
              StartsWith("Google login timed out: "));
}

TEST_F(GoogleLogin, FailsBeforeWaitingWhenItCannotStart) {
  // This opener throws when called. The cases below expect other messages, which shows that a bad
  // configuration ends the login before the page is opened.
  const auto no_browser = [](const std::string&) { throw Error("no browser"); };
  EXPECT_EQ(error_with_page_opener(no_browser), "no browser");

  const struct {
    int status;
    std::string body, error;
  } cases[] = {
      {404, "", "Google login is not configured"},
      {503, "", "Google login is not configured"},
      {200, R"({"client_id": " "})", "Google login is not configured"},
      {403, "no", "Google login config failed (403 Forbidden): no"},
  };
  for (const auto& [status, body, error] : cases) {
    answer("/v1/auth/google/config", status, body);
    EXPECT_EQ(error_with_page_opener(no_browser), error);
  }
}

}  // namespace
}  // namespace vemra::test
