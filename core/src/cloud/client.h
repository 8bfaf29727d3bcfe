// What all calls of the cloud service share. docs/cloud-api.md describes its endpoints.
#pragma once

#include <string>
#include <string_view>

#include "net/http.h"

namespace vemra {

// Where the service is, and as whom to call it.
struct CloudAccess {
  // Without a trailing slash.
  std::string base_url;
  // Empty for calls that need no account.
  std::string device_token;

  // A request for `path`, such as "/v1/auth/logout", with the token as bearer and the service's time limits.
  HttpRequest request(std::string method, std::string_view path) const;
};

// Each feature words these two failures for itself.
struct AccessComplaints {
  // The error goes on to name the settings that give an address.
  std::string_view no_base_url;
  std::string_view signed_out;
};

// Access without an account. Fails with `no_base_url`, followed by the settings that give an address.
CloudAccess anonymous_access(std::string_view no_base_url);
CloudAccess signed_in_access(const AccessComplaints& complaints);
// For the hosted model gateway, which lies under "/v1/llm".
CloudAccess llm_gateway_config();

// Sends the request, and puts `undelivered` in front of a transport failure.
HttpResponse send_to_cloud(const HttpRequest& request, std::string_view undelivered);
// Fails with "OPERATION failed (STATUS): BODY" unless the status is from 200 to 299.
void require_success(const HttpResponse& response, std::string_view operation);

// Gives what `read` makes of the JSON body. A failure of either is "error decoding response body: …".
template <typename Read>
auto decode_body(const HttpResponse& response, Read&& read) {
  return with_context("error decoding response body", [&] { return read(parse_json(response.body)); });
}

}  // namespace vemra
