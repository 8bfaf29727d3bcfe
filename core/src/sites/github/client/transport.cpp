/*
 * Sends one request and returns its final response, following redirects and repeating once after a
 * server error. `Transport::send` loops over single exchanges, and `is_final` decides both whether
 * the loop ends and whether a body is worth reading. Redirects are handled here and not by the
 * HTTP layer, so that each target is checked and the headers are chosen anew for each hop. The
 * helpers at the end read headers of the response.
 */
#include "sites/github/client/transport.h"

#include <algorithm>

#include "async/sleep.h"
#include "sites/github/addresses.h"
#include "util/text.h"

namespace vemra::github {
namespace {

constexpr Duration EXCHANGE_LIMIT = 35s;
constexpr Duration RETRY_PAUSE = 500ms;
constexpr uint64_t MAX_BODY_BYTES = 4 << 20;
constexpr int MAX_REDIRECTS = 3;

bool is_redirect(const HttpResponse& response) {
  return response.status / 100 == 3;
}

class Transport {
 public:
  Transport(const ReadRequest& request, const std::optional<std::string>& token) : request_(request), token_(token) {}

  HttpResponse send() {
    while (true) {
      HttpResponse response = exchange();
      if (is_final(response)) return response;
      if (is_redirect(response)) {
        follow(response);
      } else {
        may_retry_ = false;
        sleep_for(RETRY_PAUSE);
      }
    }
  }

 private:
  bool is_final(const HttpResponse& head) const {
    // While the retry is unused, a 503 is not final. `send` then clears `may_retry_`, so a second
    // 503 is final and goes to the caller.
    return !is_redirect(head) && !(may_retry_ && head.status / 100 == 5);
  }

  HttpRequest next_request() const {
    HttpRequest next{.method = request_.graphql ? "POST" : "GET",
                     .url = url_.str(),
                     .headers = {{"User-Agent", "vemra-github/0.1"}},
                     .json = request_.graphql,
                     .timeout = EXCHANGE_LIMIT,
                     .max_body_bytes = MAX_BODY_BYTES,
                     .max_redirects = 0};
    // Looks at the current address, not the first one, so a redirect from the API host to another
    // leaves the token behind.
    if (is_on_api_host(url_)) {
      next.headers.emplace_back("Accept", "application/vnd.github+json");
      if (token_) next.credentials = {bearer(*token_)};
    }
    return next;
  }

  // Makes one exchange. For a redirect or an error about to be retried, the status and headers are
  // enough, so a body that is too large or breaks off is ignored once the head has arrived. For a
  // final response the same failures are thrown.
  HttpResponse exchange() const {
    std::optional<HttpResponse> response;
    const auto keep_piece = [&](std::string_view piece) {
      response->body += piece;
      return is_final(*response);
    };
    try {
      http_stream(next_request(), {[&](const HttpResponse& head) { response = head; }, keep_piece});
    } catch (const BodyTooLarge&) {
      if (is_final(*response)) throw Error("GitHub response exceeds 4 MiB; request a smaller page or file");
    } catch (const TransportError&) {
      // No head came at all. This is not retried, as the retry is for server errors that were
      // answered.
      if (!response) throw Error::wrap("GitHub HTTP request failed");
      if (is_final(*response)) throw;
    }
    response->url = url_.str();
    return std::move(*response);
  }

  void follow(const HttpResponse& redirect) {
    if (request_.graphql) throw Error("GraphQL redirect refused; use the canonical API endpoint");
    // Counts over the whole `send`, a retry included: three redirects pass and the fourth fails.
    if (++redirects_ > MAX_REDIRECTS) throw Error("Too many GitHub redirects");
    const auto location = header(redirect, "location");
    if (!location) throw Error("Redirect has no Location");
    const auto target = url_.resolve(*location);
    if (!target) throw Error("redirect to an invalid URL");
    // Must come before `url_` changes, since the next exchange goes wherever that points.
    validate_url(*target);
    url_ = *target;
  }

  const ReadRequest& request_;
  const std::optional<std::string>& token_;
  // Initialized from `request_`, which therefore has to be declared above it.
  Url url_ = request_.url;
  int redirects_ = 0;
  bool may_retry_ = true;
};

}  // namespace

HttpResponse send_request(const ReadRequest& request, const std::optional<std::string>& token) {
  HttpResponse response = Transport(request, token).send();
  if (!is_valid_utf8(response.body)) throw Error("Only UTF-8 text/JSON responses are supported");
  return response;
}

std::optional<std::string> header(const HttpResponse& response, std::string_view name) {
  const auto value = response.header(name);
  const auto is_visible = [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); };
  return value && std::ranges::all_of(*value, is_visible) ? value : std::nullopt;
}

Json links(const HttpResponse& response) {
  const std::string value = header(response, "link").value_or("");
  Json links = Json::object();
  for (const std::string_view piece : split(value, ",")) {
    // Each piece holds a bracketed address, then `; rel="` and the relation with its closing
    // quote. The trims below remove brackets and quote, so the result maps `next` to the bare
    // address. Pieces without a relation are skipped.
    if (const auto link = split_once(trim(piece), "; rel=\""))
      links[trim_end(link->second, "\"")] = trim(link->first, "<>");
  }
  return links;
}

}  // namespace vemra::github
