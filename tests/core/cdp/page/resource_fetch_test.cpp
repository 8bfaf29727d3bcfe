#include <atomic>

#include "async/task.h"
#include "page_test.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/random.h"

namespace vemra::test {
namespace {

constexpr uint64_t MIB = 1024 * 1024;

class ResourceFetch : public PageTest {
 protected:
  ResourceFetch() { show("<script>document.cookie = 'sid=7; domain=site.test'</script>"); }

  void answer(const Request& request, Response& response) {
    response.set_header("Access-Control-Allow-Origin", request.header("origin"));
    response.set_header("Access-Control-Allow-Credentials", "true");
    if (request.host == "elsewhere.test") return response.send(200, "foreign");
    if (request.header("cookie") != "sid=7") return response.send(403);
    if (request.path == "/file") return response.send(200, content, "video/mp4");
    if (request.path == "/moved") return response.redirect("/file");
    if (request.path == "/away") return response.redirect("https://elsewhere.test/");
    if (request.path == "/empty") return response.send(200);
    if (request.path == "/missing") return response.send(404, content);
    if (request.path != "/silent") {
      response.begin(200, "video/mp4");
      do response.write(std::string(MIB + 1, 'x'));
      while (request.path == "/endless");
    }
    if (request.path == "/broken") return response.cut_off();
    ++stalled;
    response.stall();
    --stalled;
  }

  FetchedResource fetch(std::string_view path, uint64_t max_bytes = 4 * MIB) {
    return page.fetch_file_with_browser(fmt::format("https://media.site.test{}", path), file, {"site.test"}, max_bytes);
  }

  bool is_forgotten() { return page.evaluate_json("__vemraResourceFetches.size") == 0; }

  const Path file = home() / "download";
  std::string content = "0123456789";
  std::atomic<int> stalled = 0;
  Hosting media{server, {"media.site.test", "elsewhere.test"}, std::bind_front(&ResourceFetch::answer, this)};
};

TEST_F(ResourceFetch, AFileBehindACookieArrivesByteForByte) {
  content = random_bytes(5 * MIB + 1);
  write_file(file, std::string(6 * MIB, 'o'));
  const FetchedResource resource = fetch("/moved", content.size());
  EXPECT_EQ(resource.content_type, "video/mp4");
  EXPECT_EQ(resource.final_url, "https://media.site.test/file");
  EXPECT_TRUE(read_file(file) == content);
  EXPECT_TRUE(is_forgotten());
}

TEST_F(ResourceFetch, BadResponsesFailWithTheirReason) {
  const struct {
    std::string_view path;
    uint64_t max_bytes;
    std::string_view error;
    bool may_create_file;
  } cases[] = {
      {"/missing", 5, "browser resource fetch returned HTTP 404", false},
      {"/file", 9, "browser resource exceeds the 9 byte limit", false},
      {"/away", MIB, "browser resource fetch failed: redirect target is outside the allowed HTTPS host set", false},
      {"/empty", MIB, "browser resource fetch returned an empty body", true},
      {"/endless", 3 * MIB, "browser resource exceeds the 3145728 byte limit", true},
      {"/broken", 3 * MIB, "javascript exception: TypeError", true},
  };
  for (const auto& row : cases) {
    EXPECT_THAT(error_of([&] { fetch(row.path, row.max_bytes); }), StartsWith(std::string(row.error))) << row.path;
    EXPECT_TRUE(row.may_create_file || !fs::exists(file)) << row.path;
    EXPECT_TRUE(eventually([&] { return is_forgotten(); })) << row.path;
  }
}

TEST_F(ResourceFetch, RequestsNothingOffTheList) {
  for (const char* url : {"https://elsewhere.test/", "http://media.site.test/file", "https://me@media.site.test/file",
                          "https://media.site.test:8443/file"}) {
    EXPECT_EQ(error_of([&] { page.fetch_file_with_browser(url, file, {"site.test"}, MIB); }),
              "browser resource URL is outside the allowed HTTPS host set");
  }
  EXPECT_EQ(error_of([&] { fetch("/file", 0); }), "browser resource byte limit must be greater than zero");
  EXPECT_THAT(media.requests(), IsEmpty());
}

TEST_F(ResourceFetch, ACancelledCallEndsItsTransferInThePage) {
  for (const char* path : {"/silent", "/stalled"}) {
    Task download([&] { fetch(path); });
    ASSERT_TRUE(eventually([&] { return stalled == 1; }));
    download.cancel();
    EXPECT_TRUE(eventually([&] { return stalled == 0; })) << path;
  }
  EXPECT_FALSE(page.transport_closed());
}

TEST_F(ResourceFetch, ATransferEndedByOthersDoesNotPassForAWholeFile) {
  Task download([&] { fetch("/stalled"); });
  ASSERT_TRUE(eventually([&] { return fs::exists(file) && fs::file_size(file) >= MIB; }));
  page.cancel_browser_resource_fetches();
  EXPECT_EQ(error_of([&] { download.get(); }), "browser resource fetch failed: browser fetch state is unavailable");
}

}  // namespace
}  // namespace vemra::test
