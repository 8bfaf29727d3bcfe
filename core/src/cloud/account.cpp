#include "cloud/account.h"

#include "cloud/client.h"
#include "cloud/credentials.h"
#include "config/service_urls.h"
#include "util/text.h"

namespace vemra {
namespace {

void revoke_token(const std::string& device_token) {
  const auto base_url = configured_base_url();
  if (!base_url) return;
  const HttpRequest request = CloudAccess{*base_url, device_token}.request("POST", "/v1/auth/logout");
  require_success(send_to_cloud(request, "failed to call logout endpoint"), "logout");
}

}  // namespace

void to_json(OrderedJson& json, const AuthSession& session) {
  json = {
      {"logged_in", session.logged_in}, {"user_id", session.user_id},     {"phone", session.phone},
      {"email", session.email},         {"device_id", session.device_id}, {"status", session.status},
  };
}

AuthSession auth_session() {
  const auto account = load_credentials();
  if (!account || !account->is_signed_in()) return {};
  return {
      .logged_in = true,
      .user_id = account->user_id,
      .phone = account->phone,
      .email = account->email,
      .device_id = account->device_id,
      .status = is_blank(account->status) ? "active" : account->status,
  };
}

void logout() {
  const auto account = load_credentials();
  // Removed before the request, which may take minutes: quitting meanwhile leaves the user signed out, and a sign-in
  // meanwhile is not undone.
  std::exception_ptr removal_failure;
  try {
    clear_credentials();
  } catch (const std::exception&) {
    removal_failure = std::current_exception();
  }
  if (account && !is_blank(account->device_token)) revoke_token(account->device_token);
  if (removal_failure) std::rethrow_exception(removal_failure);
}

std::optional<TelemetryAccountSnapshot> telemetry_account_snapshot() {
  const auto account = load_credentials();
  if (!account || is_blank(account->user_id) || is_blank(account->phone)) return std::nullopt;
  return TelemetryAccountSnapshot{.phone = std::string(trim(account->phone))};
}

}  // namespace vemra
