/*
 * Signs in with a code sent by SMS, in two separate calls. The first yields a challenge id, which
 * the caller must keep and hand back with the phone and the code, since nothing is remembered here
 * in between. The second brings the phone into one form, exchanges the answer for a login and
 * stores the account.
 */
#include "cloud/sms_sign_in.h"

#include <algorithm>

#include "cloud/login.h"
#include "util/json_fields.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t PHONE_DIGITS = 11;

std::string_view without_country_code(std::string_view number) {
  if (const auto rest = strip_prefix(number, "+86")) return *rest;
  // A bare 86 is a country code only in front of eleven more characters: 8613000000000 becomes
  // 13000000000. Shorter numbers that begin with 86 stay whole and are refused later, as they do
  // not start with 1.
  return number.starts_with("86") && number.size() == PHONE_DIGITS + 2 ? number.substr(2) : number;
}

bool is_mainland_mobile(std::string_view digits) {
  // The size is tested first because digits[0] and digits[1] need a string that long. The second
  // digit must be 3 to 9.
  return digits.size() == PHONE_DIGITS && std::ranges::all_of(digits, is_ascii_digit) && digits[0] == '1' &&
         digits[1] >= '3';
}

}  // namespace

void to_json(OrderedJson& json, const SmsChallengeResponse& challenge) {
  json = {
      {"challenge_id", challenge.challenge_id},
      {"expires_in_seconds", challenge.expires_in_seconds},
      {"retry_after_seconds", challenge.retry_after_seconds},
  };
}

SmsChallengeResponse send_sms_code(std::string_view phone) {
  HttpRequest request = anonymous_access(NO_SIGN_IN_SERVER).request("POST", "/v1/auth/sms/send");
  // The number is only trimmed here, not normalised as it is for the verification.
  request.json = Json{{"phone", trim(phone)}};
  const HttpResponse response = send_to_cloud(request, "failed to request an SMS code");
  require_success(response, "SMS code request");
  return decode_body(response, [](const Json& body) {
    return SmsChallengeResponse{
        .challenge_id = required_text(body, "challenge_id"),
        .expires_in_seconds = required_integer(body, "expires_in_seconds"),
        .retry_after_seconds = required_integer(body, "retry_after_seconds"),
    };
  });
}

AuthSession verify_sms_code(const SmsAnswer& answer) {
  const CloudAccess service = anonymous_access(NO_SIGN_IN_SERVER);
  // A malformed number fails here, before a request is sent.
  const std::string phone = normalize_mainland_phone(answer.phone);
  HttpRequest request = service.request("POST", "/v1/auth/sms/verify");
  request.json = with_device_facts(
      {{"challenge_id", trim(answer.challenge_id)}, {"phone", phone}, {"code", trim(answer.code)}}, answer.label);
  const HttpResponse response = send_to_cloud(request, "failed to verify the SMS code");
  require_success(response, "SMS verification");

  LoginResponse login = decode_login_response(response);
  // The reply may omit the phone, and the number just verified then takes its place.
  if (login.phone.empty()) login.phone = phone;
  return save_login_credentials(service.base_url, login);
}

std::string normalize_mainland_phone(std::string_view typed) {
  std::string number(trim(typed));
  // Only spaces, parentheses and hyphens are dropped, so "+86 130-0000-0000" passes, while a dot
  // stays and fails the digit test.
  std::erase_if(number, [](char character) { return contains(" ()-", {&character, 1}); });
  const std::string_view digits = without_country_code(number);
  if (!is_mainland_mobile(digits)) throw Error("invalid mainland China phone number");
  return fmt::format("+86{}", digits);
}

}  // namespace vemra
