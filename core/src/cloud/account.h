#pragma once

#include <optional>
#include <string>

#include "util/json.h"

namespace vemra {

// What the front end may know of the account. Signed out, every text is empty.
struct AuthSession {
  bool logged_in = false;
  std::string user_id;
  std::string phone;
  std::string email;
  std::string device_id;
  std::string status;
};

void to_json(OrderedJson& json, const AuthSession& session);

// It never fails: credentials that cannot be read count as signed out.
AuthSession auth_session();

// Revokes the device token and removes the account. The account is removed even when the request then fails the call.
void logout();

struct TelemetryAccountSnapshot {
  std::string phone;
};

// Empty unless the stored account has a user id and a phone.
std::optional<TelemetryAccountSnapshot> telemetry_account_snapshot();

}  // namespace vemra
