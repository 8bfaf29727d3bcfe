#include "bench/support/report.h"
#include "media/background.h"
#include "sites/weixin/tools/weixin_tool.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/weixin/weixin_site.h"

namespace vemra::test {
namespace {

constexpr Duration POLL = 500ms;

Duration polled(Duration wait) {
  return (wait + POLL - 1ns) / POLL * POLL;
}

struct WeixinBench {
  TlsServer server;
  WeixinSite site{server};
  TestTab tab{server};
  ToolContext context{"bench", home() / "bench"};
  Tools tools = weixin::weixin_tools(tab.page());

  Json call(std::string_view name, const Json& input) {
    return parse_json(find_tool(tools, name)->call(input, context).flat_text());
  }
};

TEST(WeixinSearch, ThirtyResultsOverThreePages) {
  WeixinBench bench;
  Json answer;
  const double millis = bench::timed([&] {
    answer = bench.call("search_weixin_articles", {{"query", "咖啡"}, {"num", 30}});
  })();
  EXPECT_EQ(answer["results"].size(), 30);
  // No pause is prescribed: each page costs only the site's own delay.
  const double floor = static_cast<double>(to_millis(3 * WeixinSite::DELAY));
  bench::report_ratio({.name = "search of 30 articles over three pages, against the site's delays", .at_most = 1.2},
                      millis, floor);
}

TEST(WeixinRead, ArticleFromASearchLink) {
  WeixinBench bench;
  const Json found = bench.call("search_weixin_articles", {{"query", "咖啡"}, {"num", 1}});
  const std::string link = found["results"][0]["url"];
  Json article;
  const double millis = bench::timed([&] { article = bench.call("read_weixin_article", {{"url", link}}); })();
  EXPECT_EQ(article["title"], bench.site.article(0).title);
  // The link page leads on after its delay, the article fills its heading after another, and each state poll is
  // rounded up to the poll; then the text must read the same twice more, a poll apart.
  const Duration floor = polled(2 * WeixinSite::DELAY) + 2 * POLL;
  bench::report_ratio({.name = "read of an article from a search link, against its pauses", .at_most = 1.2}, millis,
                      static_cast<double>(to_millis(floor)));
  cancel_all_background_media();
  wait_for_stopped_background_media();
}

}  // namespace
}  // namespace vemra::test
