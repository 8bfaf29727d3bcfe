/*
 * Tests the WebSocket client against Chromium and against servers whose handlers the tests supply.
 * They cover large messages, refused connections, closing from either side, and waits that are cut
 * short. The tests on WebSocketOver run once over ws and once over wss; connect installs the
 * handler before it opens the socket, and a handler that waits on the gate lets a test hold back
 * the reading side until the sending side is stuck.
 */
#include "net/websocket.h"

#include <set>

#include "async/parallel.h"
#include "async/task.h"
#include "evaluate.h"
#include "support/dead_ports.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"

namespace vemra::test {
namespace {

// More than the sockets of both ends can hold.
constexpr size_t OVERFLOWING_SIZE = 16 << 20;

// Each message is received whole before its echo starts, and the loop ends when receive_message
// has no more to give.
void accept_and_echo(const Request&, Response& response) {
  response.accept_websocket();
  while (const auto message = response.receive_message()) response.send_message(*message);
}

TEST(WebSocket, TakesFiftyMegabytesWithALoneSurrogateFromChromium) {
  std::string reply = evaluation_reply(Chromium(), R"('x'.repeat(50e6) + '\ud83d' + 'end')");
  // Parsing the filler would take minutes under a sanitizer.
  const std::string filler(50'000'000, 'x');
  // If the filler did not arrive in one unbroken run, find gives npos and erase throws, so this
  // line also checks the 50 million characters. Only the short rest is parsed, where the lone
  // surrogate has become U+FFFD.
  reply.erase(reply.find(filler), filler.size());
  EXPECT_EQ(value_in(reply), "\uFFFDend");
}

TEST(WebSocket, SendsALargeMessageThatChromiumUnderstands) {
  EXPECT_EQ(evaluate(Chromium(), "'" + std::string(3'000'000, 'x') + "'.length"), 3'000'000);
}

TEST(WebSocket, ReportsAKilledBrowserAndSurvivesWritingToIt) {
  Chromium browser;
  WebSocket socket(Url::parse(browser.websocket_url()));
  browser.kill();
  EXPECT_THROW(socket.receive(), Error);
  // The first writes may still be taken by the socket's buffer after the browser has died, so it
  // sends until one fails.
  EXPECT_THROW(while (true) socket.send("{}"), Error);
}

TEST(WebSocket, RefusesACertificateForAnotherHostOrFromAnUnknownAuthority) {
  TlsServer server;
  server.serve("*", accept_and_echo);
  const auto failure_at = [&](std::string_view host) {
    return error_of([&] { WebSocket(Url::parse(fmt::format("wss://{}:{}/", host, server.port()))); });
  };
  EXPECT_EQ(failure_at("localhost"), "(no error)");
  // It is the same server, but its certificate does not cover the address written this way.
  EXPECT_THAT(failure_at("[::ffff:127.0.0.1]"), EndsWith("invalid peer certificate: IP address mismatch"));
  // Without this variable the authority behind the server's certificate is unknown, so the host
  // that was accepted above now fails.
  set_env("SSL_CERT_FILE", std::nullopt);
  EXPECT_THAT(failure_at("localhost"), HasSubstr("invalid peer certificate"));
}

TEST(WebSocket, ShowsOnlyTheOriginWhenItIsTurnedAway) {
  const LoopbackServer server([](const Request&, Response& response) { response.send(401); });
  // User, password, path and query must all be absent from the message, which keeps the scheme,
  // host and port.
  EXPECT_EQ(
      error_of([&] { WebSocket(Url::parse(fmt::format("ws://me:secret@127.0.0.1:{}/secret?secret", server.port()))); }),
      fmt::format("failed to open a WebSocket to ws://127.0.0.1:{}: HTTP error: 401 Unauthorized", server.port()));
}

class WebSocketOver : public testing::TestWithParam<std::string> {
 protected:
  // The handler has to be in place before the constructor of WebSocket connects, so each test
  // calls this once with the handler it needs.
  WebSocket connect(Handler handler) {
    server_.serve("127.0.0.1", std::move(handler));
    return WebSocket(Url::parse(fmt::format("{}://127.0.0.1:{}/", GetParam(), server_.port())));
  }

  // Declared before server_ and therefore destroyed after it, since a handler may still be waiting
  // on it when the test ends.
  OneShot<> gate;

 private:
  TlsServer server_;
};

INSTANTIATE_TEST_SUITE_P(Scheme, WebSocketOver, testing::Values("ws", "wss"),
                         [](const auto& info) { return info.param; });

TEST_P(WebSocketOver, KeepsTheMessagesOfParallelSendersWhole) {
  constexpr size_t COUNT = 100;
  WebSocket socket = connect(accept_and_echo);
  // The lengths run from 0 to 99 * 99 * 20 = 196,020 bytes and are all different, so no two
  // messages are equal and a mixture of two would match none.
  const auto message = [](size_t index) {
    return std::string(index * index * 20, static_cast<char>('a' + index % 26));
  };
  // Sending runs beside the receiving below. The messages come to about 6.5 MB, and if nobody took
  // the echoes, both directions could fill up and stop the senders.
  Task senders([&] { parallel_for(COUNT, 4, [&](size_t index) { socket.send(message(index)); }); });

  std::set<std::string> missing;
  // Four senders at once give no fixed order, so each echo is struck off a set; erasing exactly
  // one entry shows that it is whole and has not come before.
  for (size_t index = 0; index < COUNT; ++index) missing.insert(message(index));
  while (!missing.empty()) ASSERT_EQ(missing.erase(socket.receive().value()), 1);
  senders.get();
}

TEST_P(WebSocketOver, EndsItsWaitsOnCancellationAndStaysUsable) {
  const SilentPort silent;
  expect_interruptible([&] { WebSocket(Url::parse(silent.url(GetParam()))); });

  // Until the gate is set this handler reads nothing, so a message of OVERFLOWING_SIZE cannot be
  // sent to its end.
  WebSocket socket = connect([&](const Request&, Response& response) {
    response.accept_websocket();
    gate.wait();
    while (const auto message = response.receive_message()) response.send_message(std::to_string(message->size()));
  });
  expect_interruptible([&] { socket.receive(); });
  const std::string large(OVERFLOWING_SIZE, 'x');
  EXPECT_FALSE(try_within(200ms, [&] { socket.send(large); }));
  expect_interruptible([&] { socket.send(large); });

  gate.set();
  socket.send("end");
  // Each interrupted send may have been dropped entirely or delivered whole, so any number of full
  // lengths may precede the "3" for "end". A fragment would show as another length or break the
  // connection.
  for (auto size = socket.receive(); size != "3"; size = socket.receive())
    ASSERT_EQ(size, std::to_string(large.size()));
}

TEST_P(WebSocketOver, LosesNothingOfAMessageWhenReceivingIsInterrupted) {
  WebSocket socket = connect(accept_and_echo);
  const std::string large(OVERFLOWING_SIZE, 'x');
  socket.send(large);
  // A millisecond is too short for the whole message, so receiving is likely to be interrupted in
  // the middle. Each new call must go on with what the earlier ones had read, or the message could
  // never be completed intact.
  std::optional<std::string> received;
  while (!try_within(1ms, [&] { received = socket.receive(); })) continue;
  // Compared outside the matcher so that a failure does not print 16 MiB.
  EXPECT_TRUE(received == large);
}

TEST_P(WebSocketOver, EndsQuietlyWhenThePeerCloses) {
  WebSocket socket = connect([](const Request&, Response& response) {
    response.accept_websocket();
    response.send_message("last");
  });
  EXPECT_EQ(socket.receive(), "last");
  // The handler has returned, which closes the connection. Such an end is nullopt, unlike the
  // error after a killed browser; only sending fails.
  EXPECT_EQ(socket.receive(), std::nullopt);
  EXPECT_THROW(socket.send("late"), Error);
}

TEST_P(WebSocketOver, WakesItsReceiverAndSendersWhenClosed) {
  WebSocket socket = connect([&](const Request&, Response& response) {
    response.accept_websocket();
    gate.wait();
  });
  Task receiver([&] { return socket.receive(); });
  Task sender([&] { socket.send(std::string(OVERFLOWING_SIZE, 'x')); });
  // Shows that the sender is really stuck before the close. The interrupted get does not use up
  // the task, whose result is fetched again below.
  EXPECT_FALSE(try_within(200ms, [&] { sender.get(); }));
  socket.close();
  EXPECT_EQ(receiver.get(), std::nullopt);
  EXPECT_THROW(sender.get(), Error);
}

}  // namespace
}  // namespace vemra::test
