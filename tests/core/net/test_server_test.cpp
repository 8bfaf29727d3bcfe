/*
 * Checks the test server itself: Chromium must accept its sites as secure, and a host must stop
 * being served when its Hosting ends. The first test reaches the server once through evaluate and
 * once through a wrapper script run as a process, with the same options for both. The second
 * destroys a Hosting while one of its handlers is still running.
 */
#include "async/sleep.h"
#include "async/task.h"
#include "evaluate.h"
#include "platform/run_process.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"

namespace vemra::test {
namespace {

TEST(TestServer, IsASecureSiteToChromiumStartedEitherWay) {
  TlsServer server;
  server.serve("www.example.com", [](const Request&, Response& response) {
    response.set_header("Access-Control-Allow-Origin", "*");
    response.send_html("<script>document.write('secure: ' + isSecureContext)</script>");
  });
  const ChromiumOptions options{.server = &server};
  // A no-cors fetch of another origin resolves with the type "opaque"; a certificate that Chromium
  // rejects would make the fetch fail instead.
  EXPECT_EQ(
      evaluate(Chromium(options), "fetch('https://www.example.com/', {mode: 'no-cors'}).then(reply => reply.type)"),
      "opaque");

  const ProcessResult dump = run_process(
      {.program = write_chromium_wrapper(options),
       .arguments = {fmt::format("--user-data-dir={}/profile", home()), "--dump-dom", "https://www.example.com/"}});
  EXPECT_THAT(dump.output, HasSubstr("secure: true"));
}

TEST(TestServer, EndsAHostsHandlersWithItsHosting) {
  TlsServer server;
  std::optional<Hosting> hosting(std::in_place, server, std::vector<std::string>{"api.test"},
                                 [](const Request&, Response&) { sleep_until(NEVER); });
  const auto ask = [] { http_send({.method = "POST", .url = "https://api.test/"}); };
  Task client(ask);
  // The request must have reached the handler before the hosting ends, or the reset would not meet
  // a running handler.
  ASSERT_TRUE(eventually([&] { return hosting->requests().size() == 1; }));
  hosting.reset();
  EXPECT_THROW(client.get(), TransportError);
  // With the hosting gone a new request fails as well, and the server notes the host it turned
  // away.
  EXPECT_THROW(ask(), TransportError);
  EXPECT_THAT(server.refused_hosts(), ElementsAre("api.test"));
}

}  // namespace
}  // namespace vemra::test
