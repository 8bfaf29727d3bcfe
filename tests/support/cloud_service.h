#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/tls_server.h"

namespace vemra::test {

// Plays the cloud service of docs/cloud-api.md for one user. Creating it sets VEMRA_CLOUD_BASE_URL.
class CloudService {
 public:
  static constexpr const char* BASE_URL = "https://cloud.example.test";
  static constexpr const char* USER_ID = "user-1";
  static constexpr const char* DEVICE_ID = "device-1";
  static constexpr const char* DEVICE_TOKEN = "device-token-of-the-test-user";
  static constexpr const char* PHONE = "+8613800000000";
  static constexpr const char* EMAIL = "user@example.test";
  // The code that it "texts".
  static constexpr const char* SMS_CODE = "246810";

  explicit CloudService(TlsServer& server);

  // Stores the user's account in the credentials file, as an earlier sign-in would have. Other sections are kept.
  void sign_in();
  // Plays Google and a user who consents: gives the address to which the browser would be sent back.
  std::string consent(std::string_view consent_url);

  // What hosted browser sessions hand out from now on. Until then, and with an empty address, the daily time is used
  // up.
  void offer_browser(std::string connect_url, int64_t timeout_seconds = 3600);
  size_t browser_sessions_created() const;
  // Created and not yet released.
  size_t browser_sessions_open() const;

  // Adds an endpoint, or takes one over, for every path that begins with `prefix`. The newest match wins. What
  // `handler` refers to must be declared before the service.
  void serve(std::string prefix, Handler handler);
  // The same, for requests that bear the device token. Others are answered 401.
  void serve_signed_in(std::string prefix, Handler handler);

  // Those whose path begins with `prefix`, in order of arrival.
  std::vector<Request> requests(std::string_view prefix = "") const;

 private:
  void dispatch(const Request& request, Response& response);
  void serve_sms();
  void serve_google();
  void serve_browser_sessions();
  bool is_consented(const Json& proof) const;
  void grant_login(Response& response, Json identity);

  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Handler>> endpoints_;
  bool token_revoked_ = false;
  std::optional<Url> consented_;
  std::string connect_url_;
  int64_t browser_timeout_seconds_ = 0;
  size_t browser_sessions_created_ = 0;
  std::set<std::string> open_browser_sessions_;
  Hosting hosting_;
};

}  // namespace vemra::test
