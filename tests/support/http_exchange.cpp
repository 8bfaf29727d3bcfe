/*
 * Reads requests and composes answers on top of the two primitives that a server supplies,
 * `write_head` and `write`. Headers gather in a list until `begin` sends them, so every `send`
 * variant sets its own before it gets there.
 */
#include "support/http_exchange.h"

namespace vemra::test {

std::string Request::header(std::string_view name) const {
  // The response type is borrowed for its header lookup; a missing name gives an empty string.
  return HttpResponse{.headers = headers}.header(name).value_or("");
}

std::string Request::query(std::string_view name) const {
  return Url::parse(url).query_value(name).value_or("");
}

Json Request::json() const {
  return parse_json(body);
}

void Response::set_header(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

void Response::send(int status, std::string_view body, std::string_view content_type) {
  // Counted in bytes, and set first because `begin` writes the head out.
  set_header("Content-Length", std::to_string(body.size()));
  begin(status, content_type);
  write(body);
}

void Response::send_json(const Json& body, int status) {
  send(status, to_json_text(body), "application/json");
}

void Response::send_html(std::string_view body, int status) {
  send(status, body, "text/html; charset=utf-8");
}

void Response::redirect(std::string_view location, int status) {
  set_header("Location", std::string(location));
  send(status);
}

void Response::begin(int status, std::string_view content_type) {
  // A Content-Type that the handler has set itself wins over the argument.
  if (!content_type.empty() && !HttpResponse{.headers = headers_}.header("Content-Type")) {
    set_header("Content-Type", std::string(content_type));
  }
  write_head(status, headers_);
}

}  // namespace vemra::test
