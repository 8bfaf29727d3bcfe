/*
 * Compares http_send with a bare libcurl handle on the same small HTTPS request, and measures how
 * quickly a request that gets no answer can be cancelled. Both tests talk to a local TLS server.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "async/task.h"
#include "bench/support/report.h"
#include "net/http.h"
#include "support/expectations.h"
#include "support/tls_server.h"

namespace vemra::bench {
namespace {

constexpr char URL[] = "https://api.test/";
constexpr int REQUESTS_A_ROUND = 200;

// libcurl passes 1 as the second argument and the byte count as the third; returning any other
// number than that count would abort the transfer.
size_t append_to_string(char* bytes, size_t, size_t size, void* text) {
  static_cast<std::string*>(text)->append(bytes, size);
  return size;
}

TEST(Http, RequestOnAKeptConnection) {
  test::TlsServer server;
  server.serve("api.test",
               [](const test::Request&, test::Response& response) { response.send(200, std::string(1000, 'x')); });

  // One handle makes all the bare requests, so its connection is kept between them.
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> bare(curl_easy_init(), curl_easy_cleanup);
  curl_easy_setopt(bare.get(), CURLOPT_URL, URL);
  curl_easy_setopt(bare.get(), CURLOPT_CAINFO, server.authority_file().c_str());
  curl_easy_setopt(bare.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(bare.get(), CURLOPT_WRITEFUNCTION, append_to_string);
  const auto bare_request = [&] {
    std::string body;
    // Set for each request, since body is a new local every time.
    curl_easy_setopt(bare.get(), CURLOPT_WRITEDATA, &body);
    ASSERT_EQ(curl_easy_perform(bare.get()), CURLE_OK);
  };

  compare({.name = "HTTPS request on a kept connection", .at_most = 1.2, .rounds = 31},
          timed([] { http_send({.url = URL}); }, REQUESTS_A_ROUND), timed(bare_request, REQUESTS_A_ROUND));
}

TEST(Http, CancellingATransfer) {
  test::TlsServer server;
  server.serve("api.test", [](const test::Request&, test::Response& response) { response.stall(); });

  measure({.name = "cancelling an unanswered request", .at_most = 5}, [&] {
    // The server lives through all rounds, so a new request shows as a rise in the count. Waiting
    // for it ensures that the cancellation meets a transfer under way.
    const size_t earlier = server.requests().size();
    std::optional<Task<>> waiting(std::in_place, [] { http_send({.url = URL}); });
    EXPECT_TRUE(test::eventually([&] { return server.requests().size() > earlier; }));
    return timed([&] { waiting.reset(); })();
  });
}

}  // namespace
}  // namespace vemra::bench
