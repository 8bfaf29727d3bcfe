/*
 * Starts WebKitWebDriver on one reserved port and tells it to find the program on another. The
 * program must be started with that second address before `attach`, which waits for both and
 * stores the session's address. `get` and `post` build on that address, so they work only after
 * `attach`.
 */
#include "support/window/web_driver.h"

#include "net/http.h"
#include "net/tcp.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

// Shorter than the 150 seconds that a request may take, so that a stuck script comes back as the
// driver's own error and not as a timeout of the request.
constexpr int SCRIPT_LIMIT_MS = 120'000;

Json value_of(HttpRequest request) {
  // The driver never gives up on a program that does not answer.
  request.timeout = 150s;
  const HttpResponse response = http_send(request);
  // Read before the status is checked, because a failure carries its error and message under
  // "value" too.
  Json value = parse_json(response.body)["value"];
  if (!response.is_success()) throw Error("{}: {}", text_at(value, "error"), text_at(value, "message"));
  return value;
}

void await_listening(const ChildProcess& process, uint16_t port, std::string_view name) {
  const bool settled =
      eventually([&] { return process.exit_status() || accepts_connections("127.0.0.1", port, NO_LIMIT); }, 60s);
  // Checked first, so that a process that ended is reported with its status and not as one that
  // does not listen.
  if (const auto status = process.exit_status()) throw Error("{} ended with {}", name, status->to_string());
  if (!settled) throw Error("{} does not listen", name);
}

}  // namespace

WebDriver::WebDriver()
    : driver_({.program = "WebKitWebDriver",
               .arguments = {fmt::format("--port={}", driver_port_.port()), "--host=127.0.0.1",
                             "--target=" + program_address()},
               // It would send even its connection to the program through the test's proxy.
               .environment = {{"GIO_USE_PROXY_RESOLVER", "dummy"}}}) {}

std::string WebDriver::program_address() const {
  return fmt::format("127.0.0.1:{}", program_port_.port());
}

void WebDriver::attach(const ChildProcess& program) {
  await_listening(driver_, driver_port_.port(), "WebKitWebDriver");
  await_listening(program, program_port_.port(), "the program");

  const std::string sessions_url = driver_port_.url() + "/session";
  const Json wishes = {{"capabilities", {{"alwaysMatch", {{"timeouts", {{"script", SCRIPT_LIMIT_MS}}}}}}}};
  const Json session = value_of({.method = "POST", .url = sessions_url, .json = std::make_optional(wishes)});
  session_url_ = sessions_url + "/" + text_at(session, "sessionId");
}

Json WebDriver::get(std::string_view path) const {
  return value_of({.url = session_url_ + std::string(path)});
}

Json WebDriver::post(std::string_view path, const Json& body) const {
  return value_of({.method = "POST", .url = session_url_ + std::string(path), .json = std::make_optional(body)});
}

}  // namespace vemra::test
