#include "cdp/page/document_responses.h"
#include "page_test.h"

namespace vemra::test {
namespace {

using Navigation = PageTest;

TEST_F(Navigation, SendsTheReferrerAndInstalledCookies) {
  server.serve("news.test", [](const Request&, Response& response) { response.send_html("<p>news"); });
  page.set_cookies({Json{{"name", "sid"}, {"value", "7"}, {"url", "https://news.test/"}}});
  page.navigate_with_referrer("https://news.test/a", "https://search.test/", 30s);
  const Request request = server.requests("news.test").at(0);
  EXPECT_EQ(request.header("referer"), "https://search.test/");
  EXPECT_EQ(request.header("cookie"), "sid=7");
  EXPECT_EQ(page.current_url(), "https://news.test/a");
}

TEST_F(Navigation, ReportsAnUnreachableHost) {
  EXPECT_THAT(error_of([&] { page.navigate("https://nowhere.test/"); }),
              StartsWith("navigation to https://nowhere.test/ failed: net::ERR_"));
}

TEST_F(Navigation, WaitsForTheDocumentButNotForItsImages) {
  server.serve("slow.test", [](const Request& request, Response& response) {
    if (request.path == "/picture") return response.send_html("<img src=/silent>");
    if (request.path == "/silent") return response.stall();
    response.begin(200, "text/html");
    response.write("<p>" + std::string(2048, '.'));
    response.stall();
  });
  page.navigate("https://slow.test/picture", 30s);
  EXPECT_FALSE(page.wait_for_load_state(LoadState::Load, 300ms));
  EXPECT_EQ(error_of([&] { page.navigate("https://slow.test/endless", 7500ms); }),
            "navigation to https://slow.test/endless did not become DOM-ready after 7.5s");
}

TEST_F(Navigation, TheAddressCanBeReadWhileANavigationCommits) {
  server.serve("*.test", [](const Request&, Response& response) { response.send_html("<p>page"); });
  // A busy machine may take longer over a commit than the usual patience allows.
  Clock::set_speed(0.1);
  const PageJavascriptSession line = page.javascript_session();
  for (int hop = 0; hop < 6; ++hop) {
    const std::string url = fmt::format("https://site{}.test/?q=%22", hop);
    page.evaluate_json(fmt::format("setTimeout(() => location.assign('{}'))", url));
    with_timeout(6s, [&] {
      while (line.top_frame_url() != url)
        ;
    });
  }
}

TEST_F(Navigation, ThePageCanAssignItsOwnLocation) {
  show("<p>start");
  page.navigate_via_location("https://site.test/next?q=\"");
  EXPECT_TRUE(eventually([&] { return page.javascript_session().top_frame_url() == "https://site.test/next?q=%22"; }));
}

TEST_F(Navigation, AWatchSeesOnlyTheTabsOwnTopLevelDocuments) {
  server.serve("busy.test", [](const Request& request, Response& response) {
    response.set_header("Retry-After", "90");
    request.path == "/" ? response.send_html("<iframe src=/frame></iframe>", 429) : response.send_html("<p>other");
  });
  const SharedPage sibling = page.create_background_sibling("about:blank");
  const DocumentResponses sibling_watch = sibling->document_responses();
  DocumentResponses watch = page.document_responses();
  sibling->navigate("https://busy.test/other", 30s);
  page.navigate("https://busy.test/", 30s);
  ASSERT_TRUE(page.wait_for_load_state(LoadState::Load, 30s));

  const Json response = watch.try_next().value_or(Json());
  EXPECT_EQ(member(response, "status"), 429);
  EXPECT_EQ(member(response, "retry_after"), "90");
  EXPECT_FALSE(watch.try_next());
}

}  // namespace
}  // namespace vemra::test
