/*
 * Tests signing in by text message, from tidying the typed phone number to the account stored at
 * the end. Sending a code yields a challenge id, which the verification must return together with
 * the phone and the code. The tests compare the requests the service saw and check that a failed
 * attempt leaves the stored account byte for byte as it was.
 */
#include "cloud/sms_sign_in.h"

#include "cloud/client.h"
#include "cloud_test.h"
#include "config/auth_file.h"
#include "config/install_identity.h"
#include "config/paths.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/version.h"

namespace vemra::test {
namespace {

using SmsSignIn = CloudTest;

// Both steps get the input with blanks around it, as a user might type it, so trimming is tested
// by each caller.
AuthSession sign_in_by_sms() {
  const std::string phone = " 138 0000 0000 ";
  const std::string code = fmt::format(" {} ", CloudService::SMS_CODE);
  return verify_sms_code({.challenge_id = send_sms_code(phone).challenge_id, .phone = phone, .code = code});
}

TEST(MainlandPhone, IsNormalisedHoweverItIsTyped) {
  for (const char* typed : {"13800000000", " +86 138-0000-0000\n", "(138) 0000 0000", "8613800000000"}) {
    EXPECT_EQ(normalize_mainland_phone(typed), "+8613800000000");
  }
  // Refused in turn: an empty text, a second digit of 2, a first digit of 2, ten digits, twelve
  // digits, a letter, a plus sign without 86, and the country code given twice.
  for (const char* typed : {"", "12800000000", "23800000000", "1380000000", "138000000000", "1380000000a",
                            "+13800000000", "+868613800000000"}) {
    EXPECT_EQ(error_of([&] { normalize_mainland_phone(typed); }), "invalid mainland China phone number") << typed;
  }
}

TEST_F(SmsSignIn, StoresTheAccountAndTheServiceThatIssuedIt) {
  // Moving the data directory must not change the install id, which is still expected from .vemra
  // in the user's home.
  set_env("VEMRA_HOME", home() / "data");
  const AuthSession session = sign_in_by_sms();
  EXPECT_TRUE(session.logged_in);
  EXPECT_EQ(session.phone, "+8613800000000");

  const std::vector<Request> requests = cloud_.requests();
  // The first request carries the phone trimmed but otherwise as typed, and only the verification
  // sends the normalised form.
  EXPECT_EQ(requests.at(0).json(), (Json{{"phone", "138 0000 0000"}}));
  EXPECT_EQ(requests.at(1).json(), (Json{{"challenge_id", "challenge-1"},
                                         {"phone", "+8613800000000"},
                                         {"code", CloudService::SMS_CODE},
                                         {"install_id", load_or_create_install_id(home() / ".vemra")},
                                         {"app_version", app_version()},
                                         {"label", "desktop"}}));

  // With the variable gone, the address can only come from what the sign-in stored.
  set_env("VEMRA_CLOUD_BASE_URL", std::nullopt);
  EXPECT_EQ(llm_gateway_config().base_url, CloudService::BASE_URL);
  EXPECT_EQ(llm_gateway_config().device_token, CloudService::DEVICE_TOKEN);
}

TEST_F(SmsSignIn, SucceedsThoughTheSettingsCannotBeSaved) {
  // The settings file is no valid JSON, so nothing can be added to it. The sign-in still succeeds
  // and leaves the file as it was.
  write_file(config_path(), "damaged");
  EXPECT_TRUE(sign_in_by_sms().logged_in);
  EXPECT_EQ(read_file(config_path()), "damaged");
}

TEST_F(SmsSignIn, AFailureLeavesTheStoredAccountAlone) {
  cloud_.sign_in();
  const std::string before = read_file(auth_file_path());
  const struct {
    std::string endpoint;
    int status;
    std::string body, error;
  } cases[] = {
      {"verify", 400, "invalid sms code", "SMS verification failed (400 Bad Request): invalid sms code"},
      {"verify", 200, "<html>", "error decoding response body: "},
      {"verify", 200, R"({"user_id": "u"})", "error decoding response body: missing field `device_id`"},
      {"verify", 200, R"({"user_id": "u", "device_id": "d", "device_token": " ", "status": "active"})",
       "invalid login response"},
      {"verify", 200, R"({"user_id": "u", "device_id": "d", "device_token": "t", "status": "banned"})",
       "invalid login response"},
      {"send", 429, "too frequently", "SMS code request failed (429 Too Many Requests): too frequently"},
      {"send", 200, R"({"challenge_id": "c"})",
       "error decoding response body: field `expires_in_seconds` must be an integer"},
  };
  // Answers stay in force from one row to the next, so the rows for sending come last. A broken
  // send would keep the later verifications from being reached.
  for (const auto& [endpoint, status, body, error] : cases) {
    answer("/v1/auth/sms/" + endpoint, status, body);
    EXPECT_THAT(error_of(sign_in_by_sms), StartsWith(error));
    EXPECT_EQ(read_file(auth_file_path()), before);
  }
  // An account was stored throughout, yet its token must not go out with any sign-in request.
  for (const Request& request : cloud_.requests()) EXPECT_EQ(request.header("authorization"), "");
}

TEST_F(SmsSignIn, WithoutAnAddressSaysWhichSettingIsMissing) {
  set_env("VEMRA_CLOUD_BASE_URL", std::nullopt);
  EXPECT_EQ(error_of(sign_in_by_sms),
            "vemra pro server URL is not configured: set VEMRA_CLOUD_BASE_URL or cloud.base_url");
}

}  // namespace
}  // namespace vemra::test
