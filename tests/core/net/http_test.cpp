#include "net/http.h"

#include <zlib.h>

#include "async/parallel.h"
#include "async/task.h"
#include "support/dead_ports.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"

namespace vemra::test {
namespace {

using Kind = TransportError::Kind;

void echo(const Request& request, Response& response) {
  response.send(200, request.body);
}

// Redirects to the query's "to", with its "status".
void redirect_or_echo(const Request& request, Response& response) {
  if (request.query("to").empty()) return echo(request, response);
  response.redirect(request.query("to"), request.query("status").empty() ? 302 : std::stoi(request.query("status")));
}

std::optional<Kind> failure_kind(const HttpRequest& request) {
  try {
    http_send(request);
    return std::nullopt;
  } catch (const TransportError& failure) {
    return failure.kind();
  }
}

std::string deflated(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  return packed.substr(0, size);
}

class Http : public testing::Test {
 protected:
  TlsServer server;
};

TEST_F(Http, SendsTheNormalisedRequestAndGivesAnyStatusAsAResponse) {
  server.serve("api.test", [](const Request&, Response& response) {
    response.set_header("Retry-After", "7");
    response.send(429, "slow down");
  });
  const HttpResponse response = http_send({.method = "POST",
                                           .url = "https://API.test\\a/../é?q=1#hidden",
                                           .credentials = {bearer("key")},
                                           .json = Json{{"n", 1}}});
  EXPECT_EQ(response.status_text(), "429 Too Many Requests");
  EXPECT_EQ(response.header("retry-after"), "7");
  EXPECT_EQ(response.body, "slow down");

  const Request request = server.requests().at(0);
  EXPECT_EQ(request.url, "https://api.test/%C3%A9?q=1");
  EXPECT_EQ(request.header("authorization"), "Bearer key");
  EXPECT_EQ(request.header("content-type"), "application/json");
  EXPECT_EQ(request.body, R"({"n":1})");
}

TEST_F(Http, KeepsAConnectionForOtherThreadsAndLeavesNothingOfARequestOnIt) {
  server.serve("*.test", echo);
  http_send({.method = "PUT", .url = "https://api.test/", .credentials = {bearer("key")}, .body = "first"});
  http_send({.method = "HEAD", .url = "https://api.test/"});
  http_send({.url = "https://other.test/"});
  EXPECT_EQ(Task([] { return http_send({.url = "https://api.test/"}).body; }).get(), "");

  const auto requests = server.requests("api.test");
  EXPECT_EQ(requests.at(2).connection, requests.at(0).connection);
  EXPECT_EQ(requests.at(2).header("authorization"), "");
}

TEST_F(Http, KeepsParallelTransfersApart) {
  server.serve("*.test", echo);
  parallel_for(120, 8, [](size_t index) {
    const std::string body(index * 10'000, static_cast<char>(index));
    EXPECT_TRUE(http_send({.method = "POST", .url = fmt::format("https://h{}.test/", index % 40), .body = body}).body ==
                body);
  });
}

TEST_F(Http, HandsOverEachPieceAsItIsSent) {
  OneShot<> first_arrived;
  const Hosting api(server, {"api.test"}, [&](const Request&, Response& response) {
    response.begin(200, "text/event-stream");
    response.write("one");
    first_arrived.wait();
    response.write("two");
    response.stall();
  });
  std::vector<std::string> seen;
  http_stream({.url = "https://api.test/"},
              {.on_head = [&](const HttpResponse& head) { seen.push_back(head.status_text()); },
               .on_piece =
                   [&](std::string_view piece) {
                     seen.emplace_back(piece);
                     first_arrived.set();
                     return piece != "two";
                   }});
  EXPECT_THAT(seen, ElementsAre("200 OK", "one", "two"));
}

TEST_F(Http, StopsABodyThatIsOverItsCap) {
  server.serve("endless.test", [](const Request&, Response& response) {
    response.begin(200, "text/plain");
    while (true) response.write(std::string(1000, 'x'));
  });
  server.serve("announced.test", [](const Request&, Response& response) {
    response.set_header("Content-Length", "100001");
    response.begin(200, "text/plain");
    response.stall();
  });
  server.serve("packed.test", [](const Request& request, Response& response) {
    response.set_header("Content-Encoding", "deflate");
    response.send(200, deflated(std::string(std::stoi(request.query("size")), 'x')));
  });
  for (const char* url : {"https://endless.test/", "https://announced.test/", "https://packed.test/?size=100001"}) {
    EXPECT_THROW(http_send({.url = url, .max_body_bytes = 100'000}), BodyTooLarge) << url;
  }
  EXPECT_EQ(http_send({.url = "https://packed.test/?size=100000", .max_body_bytes = 100'000}).body.size(), 100'000);
}

TEST_F(Http, RefusesACertificateForAnotherHostOrFromAnUnknownAuthority) {
  server.serve("*", echo);
  EXPECT_THAT(error_of([] { http_send({.url = "https://192.0.2.1/"}); }), HasSubstr("certificate"));
  set_env("SSL_CERT_FILE", std::nullopt);
  EXPECT_THAT(error_of([] { http_send({.url = "https://api.test/"}); }), HasSubstr("certificate"));
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(Http, GoesRoundTheProxyForLoopbackAndForNoProxy) {
  server.serve("*", echo);
  const LoopbackServer local(echo);
  EXPECT_TRUE(http_send({.url = local.url()}).is_success());
  const ClosedPort closed;
  set_env("no_proxy", "0.0.0.0");
  EXPECT_EQ(failure_kind({.url = fmt::format("http://0.0.0.0:{}/", closed.port())}), Kind::Connect);
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(Http, DropsCredentialsForGoodOnceARedirectLeavesTheOrigin) {
  server.serve("*", redirect_or_echo);
  for (const std::string elsewhere : {"https://other.test", "https://api.test:8443", "http://api.test"}) {
    const size_t earlier = server.requests().size();
    const HttpResponse response =
        http_send({.url = "https://api.test/?to=/?to=" + elsewhere + "/?to=https://api.test/end",
                   .headers = {{"X-Plain", "p"}, {"Cookie", "c"}},
                   .credentials = {{"X-Key", "k"}}});
    EXPECT_EQ(response.url, "https://api.test/end");
    std::vector<std::string> carried;
    for (const auto requests = server.requests(); const Request& request : std::span(requests).subspan(earlier)) {
      carried.push_back(request.header("x-plain") + request.header("cookie") + request.header("x-key"));
    }
    EXPECT_THAT(carried, ElementsAre("pck", "pck", "p", "p")) << elsewhere;
  }
}

TEST_F(Http, RepeatsAPostOnlyForTheRedirectsThatAskForIt) {
  server.serve("api.test", redirect_or_echo);
  for (const int status : {301, 302, 303, 307, 308}) {
    const auto url = fmt::format("https://api.test/?to=/end&status={}", status);
    EXPECT_EQ(http_send({.method = "POST", .url = url, .body = "text"}).body, status >= 307 ? "text" : "") << status;
    EXPECT_EQ(server.requests().back().method, status >= 307 ? "POST" : "GET") << status;
  }
}

TEST_F(Http, FollowsOnlyTheRedirectsThatAreAllowed) {
  server.serve("api.test", redirect_or_echo);
  EXPECT_EQ(failure_kind({.url = "https://api.test/?to=file:///etc/passwd"}), Kind::Redirect);
  EXPECT_EQ(failure_kind({.url = "file:///etc/passwd"}), Kind::Other);

  const std::string twice = "https://api.test/?to=/?to=/end";
  EXPECT_EQ(http_send({.url = twice, .max_redirects = 2}).status, 200);
  EXPECT_EQ(failure_kind({.url = twice, .max_redirects = 1}), Kind::Redirect);
  EXPECT_EQ(http_send({.url = twice, .max_redirects = 0}).header("location"), "/?to=/end");
  const auto all_but_the_end = [](const Url& target) { return target.path() != "/end"; };
  EXPECT_EQ(http_send({.url = twice, .allow_redirect = all_but_the_end}).header("location"), "/end");
}

TEST_F(Http, RefusesHeadersThatCouldSmuggleOthers) {
  server.serve("api.test", echo);
  for (const HttpHeaders& headers :
       {HttpHeaders{bearer("secret\r\nX: y")}, {bearer("secret\n")}, {{"X: y\r\nZ", "1"}}}) {
    EXPECT_THAT(error_of([&] { http_send({.url = "https://api.test/", .credentials = headers}); }),
                AllOf(HasSubstr("invalid"), Not(HasSubstr("secret"))));
  }
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(Http, NeverPostsTwiceWhenAKeptConnectionBreaks) {
  server.serve("api.test", [](const Request& request, Response& response) {
    request.method == "POST" ? response.cut_off() : response.send(200);
  });
  http_send({.url = "https://api.test/"});
  EXPECT_EQ(failure_kind({.method = "POST", .url = "https://api.test/", .body = "once"}), Kind::Other);
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(Http, SendsNothingOnAKeptConnectionThatTheFarEndHasClosed) {
  server.serve("api.test", [](const Request& request, Response& response) {
    response.send(request.body == "first" ? 503 : 200, request.method);
    if (request.body == "first") response.close_after_answer();
  });
  for (const char* method : {"POST", "GET"}) {
    EXPECT_EQ(http_send({.method = method, .url = "https://api.test/", .body = "first"}).status, 503);
    // Its closing alert has long arrived when the next request is due.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(http_send({.method = method, .url = "https://api.test/", .body = "again"}).body, method);
  }
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4);
  EXPECT_NE(requests[1].connection, requests[0].connection);
}

TEST_F(Http, TakesNoPartOfABodyForTheWhole) {
  server.serve("api.test", [](const Request& request, Response& response) {
    if (request.path == "/sized") response.set_header("Content-Length", "10");
    response.begin(200, "text/plain");
    response.write("part");
    response.cut_off();
  });
  for (const char* url : {"https://api.test/sized", "https://api.test/chunked"})
    EXPECT_EQ(failure_kind({.url = url}), Kind::Body);
}

TEST_F(Http, NamesTheAddressAndTheCauseButNoPassword) {
  const ClosedPort closed;
  EXPECT_EQ(error_of([&] { http_send({.url = fmt::format("http://me:secret@127.0.0.1:{}/a", closed.port())}); }),
            fmt::format("error sending request for url ({}/a): Connection refused", closed.url()));
  for (const char* url : {"https://me:secret@bad host/", "me:secret@api.test", "https://me:secret@unserved.test/"}) {
    EXPECT_THAT(error_of([&] { http_send({.url = url}); }),
                AllOf(StartsWith("error sending"), Not(HasSubstr("secret"))));
  }
}

TEST_F(Http, EndsEveryWaitOnCancellationAndOnItsLimits) {
  const SilentPort silent;
  server.serve("api.test", [](const Request& request, Response& response) {
    response.begin(200, "text/plain");
    if (request.path == "/stall") response.stall();
  });
  for (const std::string& url : {silent.url("http"), silent.url("https"), std::string("https://api.test/stall")}) {
    expect_interruptible([&] { http_send({.url = url}); });
    EXPECT_EQ(failure_kind({.url = url, .timeout = 50ms}), Kind::Timeout) << url;
  }
  EXPECT_EQ(failure_kind({.url = silent.url("https"), .connect_timeout = 50ms}), Kind::Timeout);
  EXPECT_TRUE(http_send({.url = "https://api.test/"}).is_success());
}

}  // namespace
}  // namespace vemra::test
