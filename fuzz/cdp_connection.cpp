// Whatever the browser sends on its socket, read by the real client between a command and the reply to it.
#include "cdp/connection/raw_client.h"
#include "input.h"
#include "support/tls_server.h"

namespace vemra {
namespace {

// The far end says what a command carries, and then answers the command.
struct Browser {
  test::LoopbackServer server{[](const test::Request&, test::Response& response) {
    response.accept_websocket();
    while (const auto text = response.receive_message()) {
      const Json command = parse_json(*text);
      response.send_message(text_at(member(command, "params"), "say"));
      response.send_message(fmt::format(R"({{"id":{},"result":{{}}}})", command.at("id").dump()));
    }
  }};
  RawCdpClient client{Url::parse(fmt::format("ws://127.0.0.1:{}/", server.port()))};
};

}  // namespace
}  // namespace vemra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // It lives until exit, since every input goes down the same socket.
  static auto* const browser = new vemra::Browser;
  try {
    browser->client.execute("Say", {{"say", vemra::text_of(data, size)}});
  } catch (const vemra::Error&) {
  }
  if (browser->client.is_closed()) abort();
  return 0;
}
