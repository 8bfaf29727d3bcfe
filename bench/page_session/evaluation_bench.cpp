/*
 * Times evaluate_json against the same script sent over a bare socket to the same tab, so that the
 * ratio shows what the page session adds to the cost of the browser and the transport. The bare
 * socket attaches to the tab's target when it is constructed, and its evaluations depend on the
 * session id it got then.
 */
#include <gtest/gtest.h>

#include "bench/support/report.h"
#include "net/websocket.h"
#include "support/tab/test_tab.h"
#include "support/tls_server.h"

namespace vemra::bench {
namespace {

// The least that an evaluation can cost: send it on a socket of its own, and parse the reply.
class BareSocket {
 public:
  BareSocket(const std::string& url, const std::string& target_id) : socket_(Url::parse(url)) {
    const Json attached =
        call({{"method", "Target.attachToTarget"}, {"params", {{"targetId", target_id}, {"flatten", true}}}});
    session_id_ = attached.at("result").at("sessionId");
  }

  Json evaluate(std::string_view expression) {
    return call({{"method", "Runtime.evaluate"},
                 {"sessionId", session_id_},
                 {"params", {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}}}});
  }

 private:
  Json call(Json command) {
    command["id"] = ++last_id_;
    socket_.send(command.dump());
    // Events carry no id and are skipped. The id need not be compared, because a call returns only
    // after its reply, so no other command is waiting.
    while (true) {
      Json message = Json::parse(socket_.receive().value());
      if (message.contains("id")) return message;
    }
  }

  WebSocket socket_;
  std::string session_id_;
  int last_id_ = 0;
};

TEST(PageSession, Evaluation) {
  const test::TlsServer server;
  const test::TestTab tab(server);
  BareSocket bare(tab.browser().websocket_url(), tab.page()->target_id());

  const auto compare_script = [&](const Target& target, std::string_view script, int repeats) {
    compare(target, timed([&] { tab.page()->evaluate_json(script); }, repeats),
            timed([&] { bare.evaluate(script); }, repeats));
  };
  // The small script is averaged over 50 calls a sample, as one alone is short enough for noise to
  // dominate.
  compare_script({.name = "evaluate_json, small result", .at_most = 1.1, .rounds = 51}, "1 + 1", 50);
  compare_script({.name = "evaluate_json, 1 MB result", .at_most = 1.05, .rounds = 31}, "'x'.repeat(1e6)", 2);
}

}  // namespace
}  // namespace vemra::bench
