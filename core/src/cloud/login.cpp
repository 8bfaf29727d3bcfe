/*
 * Turns the service's login reply into the stored account, for SMS and Google sign-in alike. A
 * sign-in adds the device facts to its proof, sends it, decodes the reply and passes it to
 * save_login_credentials. The account is stored first and the service's address second, so the
 * address is not touched when the account cannot be saved.
 */
#include "cloud/login.h"

#include "async/cancellation.h"
#include "cloud/credentials.h"
#include "config/install_identity.h"
#include "config/paths.h"
#include "config/settings.h"
#include "util/json_fields.h"
#include "util/log.h"
#include "util/text.h"
#include "util/version.h"

namespace vemra {
namespace {

// Shielded, because the account is stored by now: a cancellation would report a sign-in that happened as abandoned.
void remember_base_url(std::string_view base_url) {
  // A failure to save the address is logged and not thrown, because the sign-in itself stands.
  log_failure("failed to persist cloud.base_url after login",
              [&] { shielded(5s, [&] { set_config_key("cloud.base_url", base_url); }); });
}

}  // namespace

Json with_device_facts(Json proof, std::string_view label) {
  proof["install_id"] = load_or_create_install_id(user_settings_dir());
  proof["app_version"] = app_version();
  proof["label"] = trim(label);
  return proof;
}

LoginResponse decode_login_response(const HttpResponse& response) {
  return decode_body(response, [](const Json& body) {
    // The phone and the email may be missing; without one of the other four the decoding fails.
    return LoginResponse{
        .user_id = required_text(body, "user_id"),
        .device_id = required_text(body, "device_id"),
        .device_token = required_text(body, "device_token"),
        .status = required_text(body, "status"),
        .phone = text_at(body, "phone"),
        .email = text_at(body, "email"),
    };
  });
}

AuthSession save_login_credentials(std::string_view base_url, const LoginResponse& login) {
  const CloudCredentials account{
      .device_id = login.device_id,
      .device_token = login.device_token,
      .user_id = login.user_id,
      .phone = login.phone,
      .email = login.email,
      .status = login.status,
  };
  // is_signed_in covers the user id and the device token. A login refused here leaves the
  // previously stored account as it was.
  if (!account.is_signed_in() || is_blank(account.device_id) || account.status != "active") {
    throw Error("invalid login response");
  }
  save_credentials(account);
  remember_base_url(base_url);
  return auth_session();
}

}  // namespace vemra
