/*
 * Builds, sends and checks the HTTP requests that the cloud features share. A feature first
 * obtains a CloudAccess, anonymous or signed in, makes its requests from it, and as a rule passes
 * the reply to require_success before it reads the body. A request that got no reply fails in
 * send_to_cloud, one that the service refused in require_success.
 */
#include "cloud/client.h"

#include "cloud/credentials.h"
#include "config/service_urls.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration CONNECT_LIMIT = 10s;
constexpr Duration REQUEST_LIMIT = 120s;

}  // namespace

HttpRequest CloudAccess::request(std::string method, std::string_view path) const {
  HttpRequest request{
      .method = std::move(method),
      .url = base_url + std::string(path),
      .connect_timeout = CONNECT_LIMIT,
      .timeout = REQUEST_LIMIT,
  };
  // An anonymous access has an empty token, and its requests then carry no bearer credentials.
  if (!device_token.empty()) request.credentials.push_back(bearer(trim(device_token)));
  return request;
}

CloudAccess anonymous_access(std::string_view no_base_url) {
  auto base_url = configured_base_url();
  if (!base_url) throw Error("{}: set VEMRA_CLOUD_BASE_URL or cloud.base_url", no_base_url);
  return {.base_url = std::move(*base_url)};
}

// The address is checked before the account, so a user who lacks both hears of the address first.
CloudAccess signed_in_access(const AccessComplaints& complaints) {
  CloudAccess access = anonymous_access(complaints.no_base_url);
  const auto account = load_credentials();
  if (!account || !account->is_signed_in()) throw Error(std::string(complaints.signed_out));
  access.device_token = account->device_token;
  return access;
}

CloudAccess llm_gateway_config() {
  return signed_in_access({
      .no_base_url = "vemra service URL is not configured",
      .signed_out = "sign in to use Vemra Agent",
  });
}

HttpResponse send_to_cloud(const HttpRequest& request, std::string_view undelivered) {
  return with_context(undelivered, [&] { return http_send(request); });
}

void require_success(const HttpResponse& response, std::string_view operation) {
  if (response.is_success()) return;
  // The body may hold bytes that are not valid UTF-8, hence the repair before it joins the
  // message.
  throw Error("{} failed ({}): {}", operation, response.status_text(), repair_utf8(response.body));
}

}  // namespace vemra
