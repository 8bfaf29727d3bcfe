#include "net/download.h"

#include "support/expectations.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"

namespace vemra::test {
namespace {

TEST(Download, StoresOnlyASuccessfulBodyWithinItsCap) {
  const std::string content(300'000, '\xff');
  const LoopbackServer server([&](const Request& request, Response& response) {
    if (request.path == "/file") response.send(200, content);
  });
  const Path target = home() / "downloads" / "file";
  const auto fetch = [&](std::string_view path, uint64_t cap) {
    AtomicFile file(target);
    const Download download = download_into(file, {.url = server.url(path), .max_body_bytes = cap});
    file.commit();
    return download.size;
  };

  EXPECT_EQ(error_of([&] { fetch("/missing", 1); }), "HTTP status 404 Not Found");
  EXPECT_THROW(fetch("/file", content.size() - 1), BodyTooLarge);
  EXPECT_TRUE(fs::is_empty(target.parent_path()));
  EXPECT_EQ(fetch("/file", content.size()), content.size());
  EXPECT_TRUE(read_file(target) == content);
}

}  // namespace
}  // namespace vemra::test
