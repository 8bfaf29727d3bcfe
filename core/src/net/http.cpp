/*
 * Runs an HTTP request through its redirects, one hop at a time. The three public functions differ
 * in where bodies come from and go to, and meet in `exchange`, which puts one time limit around
 * the whole chain. `Exchange` checks the request, builds the first hop and sends hops in a loop.
 * Each head decides whether the hop is a redirect, and that decides whether its body is discarded
 * or passed to the receiver. Before the next round the hop is rewritten for its new address.
 */
#include "net/http.h"

#include <boost/beast/http/status.hpp>

#include <algorithm>

#include "async/cancellation.h"
#include "net/http_hop.h"
#include "util/text.h"

namespace vemra {
namespace {

using Kind = TransportError::Kind;

// A redirect's own body is read only so that its connection can be used again.
constexpr uint64_t MAX_REDIRECT_BODY_BYTES = 64 << 10;

// Keeps a user name and password out of error messages. An address that does not parse is cut
// after its last "@", which drops the scheme as well.
std::string shown_address(std::string_view text) {
  if (!contains(text, "@")) return std::string(text);
  const auto url = Url::try_parse(text);
  if (url && !url->host().empty()) return url->without_credentials().str();
  return std::string(text.substr(text.rfind('@') + 1));
}

// The characters that HTTP allows in a method or a header name.
bool is_token(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return is_ascii_alphanumeric(c) || contains("!#$%&'*+-.^_`|~", {&c, 1});
  });
}

// A line break inside a value would end the header and begin another.
bool is_header_value(std::string_view text) {
  return std::ranges::none_of(text, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

auto is_named(std::string_view name) {
  return [name](const auto& header) { return equals_ignoring_ascii_case(header.first, name); };
}

// A request, through all its redirects.
class Exchange {
 public:
  // The order of the members matters: `hop_` is built from `request_` and `json_text_`, so both
  // must stay declared before it. JSON takes precedence over `body`. The request and the receiver
  // are held by reference and must outlive this object.
  Exchange(const HttpRequest& request, const BodyReceiver& receiver, std::optional<FileBody> file)
      : request_(request),
        receiver_(receiver),
        json_text_(request.json ? to_json_text(*request.json) : ""),
        hop_{request.method,          first_url(), first_headers(), request.json ? json_text_ : request.body,
             request.connect_timeout, file} {
    if (!is_token(request.method)) fail(Kind::Other, "invalid method");
  }

  HttpResponse run() {
    const BodyReceiver router{.on_head = [this](const HttpResponse& head) { take_head(head); },
                              .on_piece = [this](std::string_view piece) { return take_piece(piece); }};
    while (true) {
      send_hop(hop_, router, request_.url);
      // Set or cleared by `take_head` during the hop just sent.
      if (!redirect_) return std::move(response_);
      follow_redirect();
    }
  }

 private:
  [[noreturn]] void fail(Kind kind, std::string reason) const {
    throw TransportError(kind, request_.url, std::move(reason));
  }

  Url first_url() const {
    auto url = Url::try_parse(request_.url);
    if (!url) fail(Kind::Other, "invalid URL");
    if (!url->is_http_or_https()) fail(Kind::Other, "URL scheme is not allowed");
    return std::move(*url);
  }

  HttpHeaders first_headers() const {
    HttpHeaders headers = request_.headers;
    headers.insert(headers.end(), request_.credentials.begin(), request_.credentials.end());
    for (const auto& [name, value] : headers) {
      if (!is_token(name)) fail(Kind::Other, "invalid header name");
      if (!is_header_value(value)) fail(Kind::Other, "invalid value of header " + name);
    }
    // A caller's own Content-Type wins, however its name is capitalised.
    if (request_.json && std::ranges::none_of(headers, is_named("Content-Type"))) {
      headers.emplace_back("Content-Type", "application/json");
    }
    return headers;
  }

  // Starts the state of a hop afresh, because the byte count and the redirect belong to one
  // response. The receiver does not see the head of a redirect that is followed.
  void take_head(const HttpResponse& head) {
    response_ = head;
    received_ = 0;
    redirect_ = redirect_target();
    if (redirect_) return;
    if (receiver_.on_head) receiver_.on_head(head);
    // Ends a response that announces too much before any of its body is taken.
    if (announced_size() > request_.max_body_bytes) throw BodyTooLarge(request_.max_body_bytes);
  }

  bool take_piece(std::string_view piece) {
    received_ += piece.size();
    if (redirect_) return received_ <= MAX_REDIRECT_BODY_BYTES;
    // Counts what really arrives, since a response may announce no size or a wrong one.
    if (received_ > request_.max_body_bytes) throw BodyTooLarge(request_.max_body_bytes);
    return !receiver_.on_piece || receiver_.on_piece(piece);
  }

  // Zero means that nothing useful is known. The length sent with HEAD or 304 describes a body
  // that does not follow, and with a Content-Encoding it counts encoded bytes.
  uint64_t announced_size() const {
    if (hop_.method == "HEAD" || response_.status == 304 || response_.header("content-encoding")) return 0;
    return parse_number<uint64_t>(response_.header("content-length").value_or("")).value_or(0);
  }

  std::optional<Url> redirect_target() const {
    const int status = response_.status;
    const bool is_redirect = (status >= 301 && status <= 303) || status == 307 || status == 308;
    // With `max_redirects` at 0 a redirect is an ordinary final response, not an error. With 5,
    // the sixth redirect fails.
    const auto location = is_redirect && request_.max_redirects > 0 ? response_.header("location") : std::nullopt;
    if (!location) return std::nullopt;

    auto target = hop_.url.resolve(*location);
    if (!target) fail(Kind::Redirect, "redirect to an invalid URL");
    // Asked before the scheme is checked, so a caller can stop at an address that is not http and
    // receive the redirect itself as the response.
    if (request_.allow_redirect && !request_.allow_redirect(*target)) return std::nullopt;
    if (!target->is_http_or_https()) fail(Kind::Redirect, "redirect to a URL whose scheme is not allowed");
    if (redirects_followed_ == request_.max_redirects) fail(Kind::Redirect, "too many redirects");
    return target;
  }

  void follow_redirect() {
    // Secrets meant for one origin must not reach another. They are not put back if a later
    // redirect returns to the first, and the comparison needs the old `hop_.url`, so it comes
    // before the update below.
    if (redirect_->origin() != hop_.url.origin()) {
      for (const auto& [name, value] : request_.credentials) drop_header(name);
      for (const char* name : {"Authorization", "Cookie", "Host"}) drop_header(name);
    }
    const int status = response_.status;
    // A 303 turns everything but HEAD into GET, and 301 and 302 do so only with POST. A PUT
    // therefore stays a PUT with its body on 302, and 307 and 308 repeat the request as it was.
    if (status == 303 ? hop_.method != "HEAD" : status < 303 && hop_.method == "POST") {
      hop_.method = "GET";
      hop_.body = {};
      hop_.file.reset();
      // These describe the body that has just been dropped.
      for (const char* name : {"Content-Type", "Content-Length", "Content-Encoding"}) drop_header(name);
    }
    hop_.url = *redirect_;
    ++redirects_followed_;
  }

  void drop_header(std::string_view name) { std::erase_if(hop_.headers, is_named(name)); }

  const HttpRequest& request_;
  const BodyReceiver& receiver_;
  const std::string json_text_;
  HttpHop hop_;
  HttpResponse response_;
  std::optional<Url> redirect_;
  int redirects_followed_ = 0;
  uint64_t received_ = 0;
};

// The limit covers all hops together, so redirects do not extend it.
HttpResponse exchange(const HttpRequest& request, const BodyReceiver& receiver, std::optional<FileBody> file) {
  auto response = try_within(request.timeout, [&] { return Exchange(request, receiver, file).run(); });
  if (!response) throw TransportError(Kind::Timeout, request.url, "operation timed out");
  return std::move(*response);
}

}  // namespace

std::pair<std::string, std::string> bearer(std::string_view token) {
  return {"Authorization", fmt::format("Bearer {}", token)};
}

// The first match wins when a header is repeated.
std::optional<std::string> HttpResponse::header(std::string_view name) const {
  const auto found = std::ranges::find_if(headers, is_named(name));
  return found == headers.end() ? std::nullopt : std::optional(found->second);
}

std::string HttpResponse::status_text() const {
  namespace http = boost::beast::http;
  const http::status known = http::int_to_status(status);
  // 404 gives "404 Not Found", while a code that Beast does not know, such as 299, gives just its
  // number.
  if (known == http::status::unknown) return std::to_string(status);
  return fmt::format("{} {}", status, std::string_view(http::obsolete_reason(known)));
}

// The base class formats `reason` before the member takes it over by move.
TransportError::TransportError(Kind kind, std::string_view url, std::string reason)
    : Error("error sending request for url ({}): {}", shown_address(url), reason),
      kind_(kind),
      reason_(std::move(reason)) {}

BodyTooLarge::BodyTooLarge(uint64_t limit) : Error("response body exceeds {} bytes", limit) {}

// Collects the body apart and attaches it only at the end, so a failure midway throws and never
// yields a partial body.
HttpResponse http_send(const HttpRequest& request) {
  std::string body;
  HttpResponse response = http_stream(request, {.on_piece = [&](std::string_view piece) {
                                        body += piece;
                                        return true;
                                      }});
  response.body = std::move(body);
  return response;
}

HttpResponse http_stream(const HttpRequest& request, const BodyReceiver& receiver) {
  return exchange(request, receiver, std::nullopt);
}

HttpResponse http_upload(const HttpRequest& request, FileBody body) {
  // Without a receiver the reply's body is counted against the limit and discarded, so the caller
  // gets the status and headers.
  return exchange(request, {}, body);
}

}  // namespace vemra
