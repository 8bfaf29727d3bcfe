/*
 * Fetches a small and a large file through the browser and compares this process's peak memory,
 * which would grow with the file if the content were held whole. The test server's handler runs in
 * the same process, so it sends one shared block repeatedly instead of building a large body.
 */
#include <gtest/gtest.h>

#include "bench/support/report.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"
#include "util/digest.h"
#include "util/files.h"
#include "util/random.h"

namespace vemra::bench {
namespace {

constexpr size_t MEGABYTE = 1'000'000;

// Hashes both sides piece by piece, so neither the file nor the expected content is ever whole in
// memory.
void expect_repeats_of(const Path& file, std::string_view block, int count) {
  Digest expected(Digest::Algorithm::Sha256);
  for (int index = 0; index < count; ++index) expected.update(block);
  Digest actual(Digest::Algorithm::Sha256);
  read_file_in_pieces(file, [&](std::string_view piece) {
    actual.update(piece);
    return true;
  });
  EXPECT_EQ(actual.finish_hex(), expected.finish_hex());
}

TEST(PageSession, FetchMemory) {
  const std::string block = random_bytes(MEGABYTE);
  test::TlsServer server;
  server.serve("site.test", [&](const test::Request& request, test::Response& response) {
    if (request.path != "/video") return response.send_html("<p>site");
    response.begin(200, "video/mp4");
    for (int left = std::stoi(request.query("megabytes")); left > 0; --left) response.write(block);
  });
  const test::TestTab tab(server);
  tab.page()->navigate("https://site.test/");

  const auto peak_for = [&](int megabytes) {
    const std::string url = fmt::format("https://site.test/video?megabytes={}", megabytes);
    const Path file = test::home() / "video";
    const double peak = peak_memory_during(
        [&] { tab.page()->fetch_file_with_browser(url, file, {"site.test"}, megabytes * MEGABYTE); });
    // Checked after the peak was taken, so the reading and hashing do not count towards it.
    expect_repeats_of(file, block, megabytes);
    return peak;
  };
  // If 20 MB peaks at 100 MiB, then 200 MB may peak at 120.
  const double small = peak_for(20);
  report_ratio({.name = "peak memory fetching 200 MB, against 20 MB", .at_most = 1.2, .unit = "MiB"}, peak_for(200),
               small);
}

}  // namespace
}  // namespace vemra::bench
