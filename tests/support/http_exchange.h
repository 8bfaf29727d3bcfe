// What a fixture's handler is given: the request as it came over the wire, and the means to answer it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/http.h"

namespace vemra::test {

struct Request {
  std::string method;
  // The whole address, with its scheme and query.
  std::string url;
  // Without the port.
  std::string host;
  // Still percent-encoded, and without the query.
  std::string path;
  // Names are in lower case.
  HttpHeaders headers;
  std::string body;
  // Requests that came over one connection have the same number.
  int connection = 0;

  // Both are empty when there is no such name. A header's name is given in lower case.
  std::string header(std::string_view name) const;
  std::string query(std::string_view name) const;
  Json json() const;
};

// A handler answers once: with one of the `send` functions, or with `begin` and any number of `write`s. One that
// returns without answering gives 404, and one that throws fails the test. Writing to a client that has gone unwinds
// the handler quietly.
class Response {
 public:
  virtual ~Response() = default;

  // Before the answer.
  void set_header(std::string name, std::string value);

  void send(int status, std::string_view body = "", std::string_view content_type = "text/plain; charset=utf-8");
  void send_json(const Json& body, int status = 200);
  void send_html(std::string_view body, int status = 200);
  void redirect(std::string_view location, int status = 302);

  // Starts a body that ends when the handler returns. It is chunked unless a Content-Length was set.
  void begin(int status, std::string_view content_type);
  // Goes out at once.
  virtual void write(std::string_view piece) = 0;
  // Sends nothing more, and returns when the client has hung up.
  virtual void stall() = 0;
  // Closes the connection, leaving the answer missing or unfinished.
  virtual void cut_off() = 0;
  // Closes the connection properly once the answer is complete, without having said so in the answer: as a server
  // does whose idle connections time out.
  virtual void close_after_answer() = 0;

  // Answers by becoming a WebSocket, on which `send_message` and `receive_message` then work, from any thread.
  // Returning closes it properly.
  virtual void accept_websocket() = 0;
  virtual void send_message(std::string_view text) = 0;
  // Empty once the client has gone.
  virtual std::optional<std::string> receive_message() = 0;

 protected:
  virtual void write_head(int status, const HttpHeaders& headers) = 0;

 private:
  HttpHeaders headers_;
};

// Each connection has a thread of its own, so handlers run side by side. They may use any wait of async/, such as a
// `OneShot` that the test opens: teardown cancels it.
using Handler = std::function<void(const Request&, Response&)>;

}  // namespace vemra::test
