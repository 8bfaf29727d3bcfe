// The HTTP client. It speaks http and https only, keeps connections for reuse across threads (but sends nothing on one
// that the far end has closed since), honours https_proxy, no_proxy and SSL_CERT_FILE, and never proxies loopback. A
// transfer ends at once on cancellation. A POST or PATCH is never sent a second time because its connection broke.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "async/clock.h"
#include "net/url.h"
#include "util/error.h"
#include "util/json.h"

namespace vemra {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  // Secret headers, such as "Authorization". They are not sent on once a redirect has left the first origin.
  HttpHeaders credentials;
  std::string body;
  // Sent as the body, with its content type, in place of `body`.
  std::optional<Json> json;

  // In real time, whatever the speed of the clock.
  Duration connect_timeout = 30s;
  // For the whole exchange, redirects and body included.
  Duration timeout = NO_LIMIT;
  // A longer body, counted after decompression, stops the transfer with `BodyTooLarge`.
  uint64_t max_body_bytes = UINT64_MAX;
  // One more is an error. With 0, a redirect is itself the response.
  int max_redirects = 10;
  // Asked before each redirect is followed. It may throw, or answer false to make the redirect the response.
  std::function<bool(const Url& target)> allow_redirect;
};

// The header for `HttpRequest::credentials`.
std::pair<std::string, std::string> bearer(std::string_view token);

struct HttpResponse {
  int status = 0;
  // Where the last redirect led.
  std::string url;
  // Names are in lower case.
  HttpHeaders headers;
  // Raw bytes, which need not be valid UTF-8.
  std::string body;

  bool is_success() const { return status >= 200 && status < 300; }
  std::optional<std::string> header(std::string_view name) const;
  // "404 Not Found"
  std::string status_text() const;
};

// An exchange that gave no complete response. It reads "error sending request for url (URL): CAUSE".
class TransportError : public Error {
 public:
  enum class Kind { Connect, Timeout, Redirect, Body, Other };

  TransportError(Kind kind, std::string_view url, std::string reason);
  Kind kind() const { return kind_; }
  // The cause alone, for an address that must not be shown.
  const std::string& reason() const { return reason_; }

 private:
  Kind kind_;
  std::string reason_;
};

class BodyTooLarge : public Error {
 public:
  explicit BodyTooLarge(uint64_t limit);
};

// Any status is a response, not an error.
HttpResponse http_send(const HttpRequest& request);

// Both run on the calling thread, and may throw to end the transfer with that failure.
struct BodyReceiver {
  // Called once with the final status and headers, before any of the body.
  std::function<void(const HttpResponse& head)> on_head;
  // Called with each piece as it arrives. Answering false ends the transfer without an error.
  std::function<bool(std::string_view piece)> on_piece;
};

// Like `http_send`, but the body goes to `receiver` and not into the response.
HttpResponse http_stream(const HttpRequest& request, const BodyReceiver& receiver);

}  // namespace vemra
