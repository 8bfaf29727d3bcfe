/*
 * Adds the commands that sign a user in by SMS code or through Google, read the session and sign
 * out, and records telemetry for the sign-ins and the logout. The SMS commands and the logout run
 * inside `reported`, which sends one event whether the work returns or throws. The Google login
 * sends its own event and runs through a `GoogleAuthState` that it shares with the cancel command.
 * That shared state is how a cancel, arriving as a separate command, reaches the sign-in that is
 * still waiting.
 */
#include "async/cancellation.h"
#include "cloud/google_sign_in.h"
#include "cloud/sms_sign_in.h"
#include "commands/groups/groups.h"
#include "commands/open_external.h"
#include "telemetry/redaction.h"
#include "util/text.h"

namespace vemra {
namespace {

// Allows one Google sign-in at a time, which the user may abandon.
class GoogleAuthState {
 public:
  AuthSession sign_in(const GoogleSignIn& request) {
    const std::stop_token token = claim();
    // Frees the slot on a throw as well, or one failed sign-in would block all later ones. It must
    // come after `claim`: a second caller that is turned away there must not clear the first one's
    // entry.
    const ScopeExit release([this] {
      const std::lock_guard lock(mutex_);
      pending_.reset();
    });
    // The mutex is not held during the sign-in, so `cancel` can take it and request the stop. An
    // empty result is treated as a cancellation.
    auto session = unless_stopped(token, [&] { return sign_in_with_google(request); });
    if (!session) throw Error("Google login cancelled");
    return std::move(*session);
  }

  void cancel() {
    // Does nothing when no sign-in is pending, so a late or repeated cancel does no harm to the
    // next attempt, which gets a stop source of its own.
    const std::lock_guard lock(mutex_);
    if (pending_) pending_->request_stop();
  }

 private:
  std::stop_token claim() {
    const std::lock_guard lock(mutex_);
    // The check and the `emplace` share one lock, so two callers cannot both find the slot empty.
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

// Does `work` and records its outcome as `event`. The work may add to the event's properties.
template <typename Work>
auto reported(Telemetry& telemetry, const char* event, Json properties, Work work) {
  // Set before the work runs; the handlers below overwrite it on a throw. The guard captures the
  // properties last, after the handlers and after any additions by the work.
  properties["outcome"] = "completed";
  const ScopeExit report([&] { telemetry.capture(event, std::move(properties)); });
  try {
    return work(properties);
  } catch (const std::exception& failure) {
    properties.update({{"outcome", "failed"}, {"error", short_error(failure.what())}});
    throw;
  } catch (const Cancelled&) {
    // A cancellation also counts as failed, but carries no error text.
    properties["outcome"] = "failed";
    throw;
  }
}

void add_sms_commands(Dispatcher& commands, Telemetry& telemetry) {
  commands.add("auth_sms_send", Lane::Immediate, [&telemetry](const Arguments& given) {
    // Arguments are read outside `reported`, so an error in reading them records no event.
    const std::string phone = given.string("phone");
    return reported(telemetry, "vemra_auth_sms_requested", {{"account_phone", trim(phone)}},
                    [&](Json&) { return send_sms_code(phone); });
  });
  commands.add("auth_sms_verify", Lane::Immediate, [&telemetry](const Arguments& given) {
    const std::string challenge_id = given.string("challengeId");
    const std::string phone = given.string("phone");
    const std::string code = given.string("code");
    return reported(telemetry, "vemra_auth_login", {{"account_phone", trim(phone)}}, [&](Json& properties) {
      const AuthSession session = verify_sms_code({.challenge_id = challenge_id, .phone = phone, .code = code});
      // After a successful check the account's own phone replaces the typed one in the event; a
      // failed check keeps the typed one.
      properties.update({{"account_phone", session.phone}, {"account_device_id", session.device_id}});
      return session;
    });
  });
}

void add_google_commands(Application& app) {
  const auto google = std::make_shared<GoogleAuthState>();
  app.commands.add("auth_google_login", Lane::Immediate, [google, &app](const Arguments& given) {
    const bool link = given.boolean("link");
    // Starts as failed, so that leaving by any exception, a cancellation included, needs no
    // handler here.
    Json properties = {{"method", "google"}, {"link", link}, {"outcome", "failed"}};
    const ScopeExit report([&] { app.telemetry.capture("vemra_auth_login", std::move(properties)); });
    const AuthSession session =
        google->sign_in({.link = link, .open_consent_page = std::bind_front(open_consent_page, std::ref(app.desktop))});
    properties["outcome"] = "completed";
    app.desktop.bring_to_front();
    return session;
  });
  app.commands.add("auth_google_cancel", Lane::InOrder, [google] { google->cancel(); });
}

}  // namespace

void add_account_commands(Application& app) {
  app.commands.add("auth_session", Lane::Immediate, auth_session);
  app.commands.add("auth_logout", Lane::Immediate, [&app] {
    // The phone is read while the properties are being built, which is before `logout` runs and
    // ends the session.
    reported(app.telemetry, "vemra_auth_logout", {{"account_phone", auth_session().phone}}, [](Json&) { logout(); });
  });
  add_sms_commands(app.commands, app.telemetry);
  add_google_commands(app);
}

}  // namespace vemra
