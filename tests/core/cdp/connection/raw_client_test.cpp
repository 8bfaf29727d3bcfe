/*
 * Runs the client against a scripted far end on a real socket. A test puts the raw replies it
 * wants into the command itself, and the far end sends them back in order with the right id filled
 * in, so malformed, foreign and missing replies are easy to stage. The tests then check how far a
 * failure spreads: to one command, to one session or to the whole transport.
 */
#include "cdp/connection/raw_client.h"

#include "support/expectations.h"
#include "support/tls_server.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// The far end sends the messages listed under "say" in each command, with ID standing for the command's id. It hangs
// up on "Quit".
class RawClient : public testing::Test {
 protected:
  // An empty list means that no reply comes, so the call ends by its time limit or by
  // cancellation.
  Json call(const std::vector<std::string>& say, Duration timeout = CDP_COMMAND_TIMEOUT) {
    return client_.execute_for_session_with_timeout("Do.it", {{"say", say}}, "tab", timeout);
  }

  // A command that has reached the far end and is never answered.
  std::unique_ptr<Task<>> leave_waiting(const std::string& session_id) {
    // The session id is copied because the task outlives this call. Reading the channel up to
    // "Wait" discards the names of earlier commands and returns once the far end has this one.
    auto waiter = std::make_unique<Task<>>([=, this] { client_.execute_for_session("Wait", {}, session_id); });
    while (received_.receive() != "Wait") continue;
    return waiter;
  }

  bool works() { return call({R"({"id":ID,"result":{"ok":true}})"}).at("ok"); }

  // Declared before the server, whose handler writes to it, so that it is built first and
  // destroyed last.
  Channel<std::string> received_;
  LoopbackServer server_{[this](const Request&, Response& response) {
    response.accept_websocket();
    while (const auto text = response.receive_message()) {
      const Json command = parse_json(*text);
      received_.send(command.at("method"));
      if (command.at("method") == "Quit") return response.cut_off();
      for (const Json& message : array_at(command.at("params"), "say"))
        response.send_message(replace_all(message.get<std::string>(), "ID", command.at("id").dump()));
    }
  }};
  RawCdpClient client_{Url::parse(fmt::format("ws://127.0.0.1:{}/", server_.port()))};
};

TEST_F(RawClient, ReadsRepliesInAnyFormAndPassesOverNoise) {
  EXPECT_EQ(call({R"({"id":ID})"}), Json::object());
  EXPECT_EQ(call({R"({"result":{"n":1}, "id": ID})"}), Json({{"n", 1}}));
  // The first three messages are broken JSON, a value that is no object and a reply to an unknown
  // id. The real reply carries half of a surrogate pair, which becomes the replacement character.
  EXPECT_EQ(call({"{", "[1]", R"({"id":999,"result":{}})", R"({"id":ID,"result":{"title":"a\ud83d"}})"}),
            Json({{"title", "a\uFFFD"}}));
}

TEST_F(RawClient, ABadReplyFailsOnlyItsOwnCommand) {
  EXPECT_EQ(error_of([&] { call({R"({"id":ID,"error":{"code":-32000,"message":"No node"}})"}); }),
            "CDP command failed (Do.it): No node (-32000)");
  // Valid JSON, but nested 5000 deep. The command must fail with an error instead of exhausting
  // the stack or waiting for its time limit.
  const std::string deep = R"({"id":ID,"result":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_THAT(error_of([&] { call({deep}); }), StartsWith("unreadable CDP reply"));
  EXPECT_TRUE(works());
}

TEST_F(RawClient, ATimeOutRefusesEveryLaterCommandButCleanUp) {
  const auto events = client_.subscribe_target_events();
  EXPECT_EQ(error_of([&] { call({}, 20ms); }), "CDP command timed out: Do.it");

  EXPECT_TRUE(client_.is_closed());
  EXPECT_FALSE(events->receive());
  EXPECT_EQ(error_of([&] { works(); }), "CDP transport is unhealthy after a command timeout: Do.it");
  // Clean-up still gets its answer over the same socket, so a time-out bars ordinary commands
  // without hanging up.
  EXPECT_EQ(client_.execute_for_clean_up("Close", {{"say", {R"({"id":ID})"}}}), Json::object());
}

TEST_F(RawClient, AnAbandonedCommandLeavesTheTransportHealthy) {
  // A caller that gives up is no sign of a broken browser, unlike the time-out above, so later
  // commands still work.
  expect_interruptible([&] { call({}); });
  EXPECT_TRUE(works());
}

TEST_F(RawClient, ADetachedSessionFailsItsOwnCommandsAtOnce) {
  const auto closing = leave_waiting("closing");
  const auto staying = leave_waiting("staying");
  // The reply comes after the detach message, so the client has read the detach by the time this
  // call returns.
  call({R"({"method":"Target.detachedFromTarget","params":{"sessionId":"closing"}})", R"({"id":ID})"});

  EXPECT_EQ(error_of([&] { closing->get(); }), "CDP session closed while waiting for: Wait");
  EXPECT_TRUE(works());
  EXPECT_FALSE(staying->is_finished());
}

TEST_F(RawClient, ALostSocketFailsCommandsInFlightAndLaterOnes) {
  const auto waiter = leave_waiting("tab");
  // The far end hangs up without a reply. Commands in flight name what they were waiting for,
  // while later ones are refused with a plain message.
  EXPECT_EQ(error_of([&] { client_.execute("Quit"); }), "CDP session closed while waiting for: Quit");
  EXPECT_EQ(error_of([&] { waiter->get(); }), "CDP session closed while waiting for: Wait");
  EXPECT_EQ(error_of([&] { works(); }), "CDP session is closed");
}

TEST_F(RawClient, BroadcastsTheResponsesOfDocumentsAlone) {
  const auto responses = client_.subscribe_document_responses();
  const auto response_of = [](std::string_view type) {
    const Json response = {{"status", 429}, {"headers", {{"Retry-After", "7"}}}};
    return Json{{"method", "Network.responseReceived"},
                {"sessionId", "tab"},
                {"params", {{"type", type}, {"frameId", "top"}, {"response", response}}}}
        .dump();
  };
  // The reply comes last, so both events have been handled when the call returns and try_receive
  // needs no wait.
  call({response_of("Image"), response_of("Document"), R"({"id":ID})"});

  const DocumentResponse seen = responses->try_receive().value();
  EXPECT_EQ(seen.session_id, "tab");
  EXPECT_EQ(seen.record, Json({{"frame_id", "top"}, {"status", 429}, {"retry_after", "7"}}));
  EXPECT_FALSE(responses->try_receive());
}

}  // namespace
}  // namespace vemra::test
