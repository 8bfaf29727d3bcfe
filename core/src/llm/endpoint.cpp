#include "llm/endpoint.h"

#include <algorithm>

#include "llm/api_errors.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration CONNECT_TIMEOUT = 20s;
// Long enough for a reply that uses its whole token limit.
constexpr Duration REQUEST_TIMEOUT = 300s;

// The client would report these as a transport failure, which counts as worth another try.
void require_sendable(const Endpoint& endpoint) {
  const auto url = Url::try_parse(endpoint.url);
  if (!url || !url->is_http_or_https()) throw Error("the address of {} is not an http or https URL", endpoint.label);
  for (const auto& [name, value] : endpoint.credentials) {
    if (std::ranges::any_of(decode_utf8(value), is_control)) throw Error("invalid value of header {}", name);
  }
}

// A failure status says more than the loss of the body behind it, so such a response is given with an empty body.
HttpResponse exchange(const HttpRequest& request) {
  HttpResponse response;
  try {
    http_stream(request, {.on_head = [&](const HttpResponse& head) { response = head; },
                          .on_piece =
                              [&](std::string_view piece) {
                                response.body += piece;
                                return true;
                              }});
  } catch (const TransportError&) {
    if (response.status == 0 || response.is_success()) throw;
    response.body.clear();
  }
  return response;
}

}  // namespace

std::string Endpoint::post(const Json& payload) const {
  require_sendable(*this);
  HttpRequest request{.method = "POST",
                      .url = url,
                      .headers = headers,
                      .credentials = credentials,
                      .body = to_json_text(payload),
                      .connect_timeout = CONNECT_TIMEOUT,
                      .timeout = REQUEST_TIMEOUT};
  request.headers.emplace_back("Content-Type", "application/json");
  HttpResponse response = exchange(request);
  if (response.is_success()) return std::move(response.body);

  // Some providers quote the key that they refuse, and this line goes into records and logs.
  const std::string line = format_http_error(label, response.status, replace_all(response.body, secret, "[redacted]"));
  throw Error(response.status == 401 ? line + unauthorized_hint : line);
}

}  // namespace vemra
