/*
 * Takes an account through app registration and sign-in, and obtains the grant for sending
 * messages. `operation_lock_` admits one such operation at a time, while `mutex_` guards only the
 * stop source. Starting a connection replaces that source, which cancels whoever still watches the
 * old one. Steps are announced to `frontend_`, and the status read back from the tool, not the end
 * of the login command, decides whether a sign-in worked.
 */
#include "connectors/feishu/connector.h"

#include "async/cancellation.h"
#include "async/sleep.h"
#include "config/hosts.h"
#include "connectors/feishu/cli.h"
#include "connectors/feishu/registration.h"
#include "net/url.h"
#include "util/text.h"

namespace vemra::feishu {
namespace {

constexpr std::string_view SEND_SCOPES = "im:message.send_as_user im:message";
// Twenty pauses of 300 ms make 6 seconds, plus the time of up to 21 status reads.
constexpr int MAX_IDENTITY_RETRIES = 20;

[[noreturn]] void fail_as_cancelled() {
  throw Error("已取消连接飞书");
}

template <typename Work>
auto unless_cancelled(const std::stop_token& watch, Work work) {
  // The result is empty if `watch` was stopped first, and that becomes an error the user can read.
  auto result = unless_stopped(watch, work);
  if (!result) fail_as_cancelled();
  return std::move(*result);
}

// Without the tool, the user would create an app whose secret cannot be stored.
std::vector<FeishuAccount> accounts_if_readable() {
  try {
    return list_accounts();
  } catch (const CliUnavailable&) {
    throw;
  } catch (const Error&) {
    return {};
  }
}

std::string choose_profile(const std::optional<std::string>& wanted, const std::vector<FeishuAccount>& accounts) {
  return wanted && !is_blank(*wanted) ? *wanted : active_profile(accounts).value_or(std::string(DEFAULT_PROFILE));
}

std::optional<Url> authorization_link(std::string_view output) {
  using namespace hosts;
  const Json reply = find_json(output).value_or(Json());
  auto url = Url::try_parse(
      find_string(reply, "verification_uri_complete").value_or(find_string(reply, "verification_url").value_or("")));
  // The link is opened without asking the user, so it must lead to one of four known hosts. The
  // page that registers an app is not a sign-in link and is passed over.
  const bool trusted = url && is_one_of(url->host(), {FEISHU_API, FEISHU_ACCOUNTS, LARK_API, LARK_ACCOUNTS});
  return trusted && url->path() != REGISTRATION_PATH ? url : std::nullopt;
}

// A new sign-in may take a moment to show. When the retries run out the last status is returned as
// it is, and the caller must check it.
FeishuStatus wait_for_user_identity(const std::string& profile) {
  for (int retries = 0;; ++retries) {
    if (FeishuStatus status = read_status(profile); status.connected || retries == MAX_IDENTITY_RETRIES) return status;
    sleep_for(300ms);
  }
}

}  // namespace

void to_json(OrderedJson& json, const FeishuConnectEvent& event) {
  json = {{"stage", event.stage}, {"state", event.state}, {"url", event.url}};
}

FeishuStatus Connector::connect(const std::optional<std::string>& wanted, bool new_account) {
  // Must come before the turn: it cancels an earlier connection that may hold the lock. The other
  // way round, this call would wait behind a dialog the user has left.
  const std::stop_token watch = renew_watch();
  const auto turn = take_turn(watch);
  // Read once the turn is held, so that it includes what the previous holder changed.
  const auto accounts = accounts_if_readable();
  const std::string profile = new_account ? next_profile_name(accounts) : choose_profile(wanted, accounts);

  FeishuStatus status = read_status(profile);
  if (new_account || !status.connected) {
    // A profile that is not listed has no app yet, and signing in needs one.
    if (!is_listed(accounts, profile)) create_app(profile, watch);
    // A failed login is not final, because the identity may have arrived all the same. Its text
    // serves only if the status has no message.
    const auto failure = sign_in(profile, CONNECT_SCOPES, watch);
    status = wait_for_user_identity(profile);
    if (!status.connected)
      throw Error(status.message.value_or(failure.value_or("飞书授权已完成，但尚未检测到可用身份；请稍等几秒后重试")));
  }
  // Reached only when connected, so an abandoned attempt does not change the active account.
  set_active_profile(profile);
  return status;
}

void Connector::disconnect(const std::string& profile) {
  // Waits for an operation under way without cancelling it, so an account is not removed in the
  // middle of a sign-in.
  const auto turn = operation_lock_.acquire();
  remove_account(profile);
}

std::stop_token Connector::cancel_watch() {
  const std::lock_guard lock(mutex_);
  return cancellation_.get_token();
}

void Connector::ensure_send_scopes(const std::string& profile, const std::stop_token& watch) {
  // With the grant in place, sending neither waits for the lock nor looks at `watch`.
  if (scope_check(profile, SEND_SCOPES)) return;
  // If the app itself may not ask for the scopes, a sign-in could not obtain them, so no dialog is
  // shown.
  if (!app_has_scopes(profile, SEND_SCOPES)) throw Error(std::string(SEND_AWAITS_APPROVAL));

  const auto turn = take_turn(watch);
  // Whoever had the turn before may have got the grant.
  if (!scope_check(profile, SEND_SCOPES)) {
    const auto failure = sign_in(profile, SEND_SCOPES, watch);
    const FeishuStatus status = wait_for_user_identity(profile);
    if (!scope_check(profile, SEND_SCOPES))
      throw Error(failure.value_or(status.message.value_or("发送权限尚未生效，请稍后再试")));
  }
  // A user who closed the dialog meanwhile takes the message for unsent, and may send it again.
  if (watch.stop_requested()) fail_as_cancelled();
}

std::stop_token Connector::renew_watch() {
  const std::lock_guard lock(mutex_);
  // The swap and the stop happen under one lock, so cancel_watch() cannot hand out a token of the
  // old source afterwards. Stop callbacks run inside this call and must not take `mutex_`.
  std::exchange(cancellation_, {}).request_stop();
  return cancellation_.get_token();
}

FairLock::Permit Connector::take_turn(const std::stop_token& watch) {
  return unless_cancelled(watch, [this] { return operation_lock_.acquire(); });
}

void Connector::create_app(const std::string& profile, const std::stop_token& watch) const {
  frontend_.emit({"app", "starting"});
  const RegisteredApp app =
      unless_cancelled(watch, [this] { return register_app(std::bind_front(&Connector::show_link, this, "app")); });
  // Not to be cancelled: the app exists by now, and its secret is told only once.
  save_registered_app(profile, app);
  frontend_.emit({"app", "completed"});
}

// Returns the text of a failed login, or nothing on success. Cancellation throws instead, so
// callers do not go on to wait for an identity.
std::optional<std::string> Connector::sign_in(const std::string& profile, std::string_view scopes,
                                              const std::stop_token& watch) const {
  frontend_.emit({"user", "starting"});
  // Sent on failure and cancellation too: "completed" means that the step is over, not that it
  // worked.
  const ScopeExit announce_end([this] { frontend_.emit({"user", "completed"}); });

  std::optional<Url> link;
  const auto show_first_link = [&](std::string_view output) {
    // The output is observed again each time it grows, so without the test for `link` the browser
    // would be opened repeatedly.
    if (!link && (link = authorization_link(output))) show_link("user", link->str());
  };
  return unless_cancelled(watch, [&]() -> std::optional<std::string> {
    try {
      // The user may take any time to authorize, so only the tool's own end or `watch` stops the
      // wait.
      succeeded(run_cli_as(profile, {"auth", "login", "--scope", std::string(scopes), "--json"},
                           {.limit = NO_LIMIT, .on_progress = show_first_link}));
      return std::nullopt;
    } catch (const Error& failure) {
      return failure.what();
    }
  });
}

void Connector::show_link(std::string_view stage, const std::string& link) const {
  // Announced before opening, so the page has the link even if no browser starts. That failure is
  // reported with its reason in the link's place and does not end the sign-in.
  frontend_.emit({stage, "awaiting_authorization", link});
  try {
    frontend_.open_link(link);
  } catch (const std::exception& failure) {
    frontend_.emit({stage, "open_failed", failure.what()});
  }
}

}  // namespace vemra::feishu
