// What the ways of signing in share.
#pragma once

#include <string>
#include <string_view>

#include "cloud/account.h"
#include "cloud/client.h"

namespace vemra {

inline constexpr std::string_view NO_SIGN_IN_SERVER = "vemra pro server URL is not configured";

// The service's answer to a proof of identity.
struct LoginResponse {
  std::string user_id;
  std::string device_id;
  std::string device_token;
  std::string status;
  std::string phone;
  std::string email;
};

// `proof` with the members that tell the service which device is signing in.
Json with_device_facts(Json proof, std::string_view label);

LoginResponse decode_login_response(const HttpResponse& response);

// Stores an active account, and the address of the service that issued it. Anything else is refused.
AuthSession save_login_credentials(std::string_view base_url, const LoginResponse& login);

}  // namespace vemra
