#include "async/cancellation.h"
#include "cloud/google_sign_in.h"
#include "cloud/sms_sign_in.h"
#include "commands/groups/groups.h"
#include "commands/open_external.h"

namespace vemra {
namespace {

// Allows one Google sign-in at a time, which the user may abandon.
class GoogleAuthState {
 public:
  AuthSession sign_in(const GoogleSignIn& request) {
    const std::stop_token token = claim();
    const ScopeExit release([this] {
      const std::lock_guard lock(mutex_);
      pending_.reset();
    });
    auto session = unless_stopped(token, [&] { return sign_in_with_google(request); });
    if (!session) throw Error("Google login cancelled");
    return std::move(*session);
  }

  void cancel() {
    const std::lock_guard lock(mutex_);
    if (pending_) pending_->request_stop();
  }

 private:
  std::stop_token claim() {
    const std::lock_guard lock(mutex_);
    if (pending_) throw Error("Google login already in progress");
    return pending_.emplace().get_token();
  }

  std::mutex mutex_;
  std::optional<std::stop_source> pending_;
};

void open_consent_page(Desktop& desktop, const std::string& url) {
  try {
    open_external(url);
  } catch (const std::exception&) {
    // The opener's own text would repeat the address, and with it the sign-in's state and nonce.
    throw Error("failed to open Google login browser");
  }
  desktop.emit("auth-google-browser-opened", nullptr);
}

void add_google_commands(Dispatcher& commands, Desktop& desktop) {
  const auto google = std::make_shared<GoogleAuthState>();
  commands.add("auth_google_login", Lane::Immediate, [google, &desktop](const Arguments& given) {
    const AuthSession session = google->sign_in(
        {.link = given.boolean("link"), .open_consent_page = std::bind_front(open_consent_page, std::ref(desktop))});
    desktop.bring_to_front();
    return session;
  });
  commands.add("auth_google_cancel", Lane::InOrder, [google] { google->cancel(); });
}

}  // namespace

void add_account_commands(Application& app) {
  app.commands.add("auth_session", Lane::Immediate, auth_session);
  app.commands.add("auth_logout", Lane::Immediate, logout);
  app.commands.add("auth_sms_send", Lane::Immediate,
                   [](const Arguments& given) { return send_sms_code(given.string("phone")); });
  app.commands.add("auth_sms_verify", Lane::Immediate, [](const Arguments& given) {
    return verify_sms_code(
        {.challenge_id = given.string("challengeId"), .phone = given.string("phone"), .code = given.string("code")});
  });
  add_google_commands(app.commands, app.desktop);
}

}  // namespace vemra
