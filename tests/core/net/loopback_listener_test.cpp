/*
 * Drives a small HTTP listener through real sockets while it serves on a background task, and
 * checks that useless clients do not keep it from answering proper ones. Both tests hand it
 * answer_callback, whose reply to /callback is marked as the last; that mark lets serve return and
 * the task be joined. The second test ends serve by interruption instead, then destroys the
 * listener and finds the port closed.
 */
#include "net/loopback_listener.h"

#include <list>

#include "async/task.h"
#include "net/http.h"
#include "net/socket_stream.h"
#include "net/tcp.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

LoopbackReply answer_callback(const LoopbackRequest& request) {
  if (request.url.path() != "/callback") return {.status = 404};
  return {.body = request.method + " " + request.url.query_value("code").value(), .is_last = true};
}

TEST(LoopbackListener, AnswersPastSilentAndSenselessConnectionsUntilTheLastReply) {
  LoopbackListener listener;
  Task serving([&] { listener.serve(answer_callback); });
  std::list<SocketStream> nuisances;
  // These connections stay open in the list during the real requests below, so the listener must
  // not wait for one to finish before it takes the next. The first sends nothing, the second stops
  // inside its request line.
  for (const char* bytes : {"", "GET /callback?code=half", "\x16\x03\xff\r\n\r\n", "GET @evil.test HTTP/1.1\r\n\r\n"}) {
    nuisances.emplace_back(tcp_connect("127.0.0.1", listener.port())).write(bytes);
  }

  const std::string origin = fmt::format("http://127.0.0.1:{}", listener.port());
  EXPECT_EQ(http_send({.url = origin + "/favicon.ico"}).status, 404);
  EXPECT_EQ(http_send({.url = origin + "/callback?code=a%2Fb", .headers = {{"Cookie", std::string(20'000, 'c')}}}).body,
            "GET a/b");
  serving.get();
}

TEST(LoopbackListener, CanBeInterruptedAndThenFreesItsPort) {
  std::optional<LoopbackListener> listener(std::in_place);
  const uint16_t port = listener->port();
  EXPECT_TRUE(accepts_connections("localhost", port, 30s));
  EXPECT_FALSE(accepts_connections("127.0.0.2", port, 30s)) << "it listens on more than one address";
  expect_interruptible([&] { listener->serve(answer_callback); });
  listener.reset();
  EXPECT_FALSE(accepts_connections("127.0.0.1", port, 30s));
}

}  // namespace
}  // namespace vemra::test
