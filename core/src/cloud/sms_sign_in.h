#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cloud/account.h"

namespace vemra {

struct SmsChallengeResponse {
  std::string challenge_id;
  int64_t expires_in_seconds = 0;
  int64_t retry_after_seconds = 0;
};

void to_json(OrderedJson& json, const SmsChallengeResponse& challenge);

// Asks the service to text a one-time code to the number.
SmsChallengeResponse send_sms_code(std::string_view phone);

// The phone and the code are as the user typed them.
struct SmsAnswer {
  std::string challenge_id;
  std::string phone;
  std::string code;
  // What the service calls this device.
  std::string label = "desktop";
};

// Exchanges the code for a device token, and stores the account.
AuthSession verify_sms_code(const SmsAnswer& answer);

// "+86" and eleven digits.
std::string normalize_mainland_phone(std::string_view typed);

}  // namespace vemra
