/*
 * Checks the "weixin" adapter as commands use it: once through the handlers of its command list on
 * a given tab, and once through runtime_command, which gets a browser runtime instead of a page.
 * In both, a search's or article's data sits under "data" in the returned JSON.
 */
#include "sites/registry.h"
#include "support/browser/test_browser.h"
#include "tool_fixture.h"

namespace vemra::test {
namespace {

// `name` must be one of the site's commands, since the found iterator is dereferenced as it is.
// The reference is valid as long as `site` is.
const SiteCommand& command(const NativeSiteAdapter& site, std::string_view name) {
  return *std::ranges::find(site.commands, name, &SiteCommand::name);
}

TEST_F(WeixinReading, CommandsRunTheToolsAsRecordedRuns) {
  const NativeSiteAdapter site = *find_native_site_adapter("weixin");
  const Json found = command(site, "search").handler(tab_.page(), {{"query", "咖啡"}, {"num", 2}}, {});
  EXPECT_EQ(found["data"]["results"].size(), 2);
  EXPECT_TRUE(fs::exists(Path(text_at(found, "run_dir"))));

  const Json read = command(site, "read").handler(tab_.page(), {{"url", found["data"]["results"][0]["url"]}}, {});
  EXPECT_EQ(read["data"]["title"], site_.article(0).title);

  EXPECT_THAT(error_of([&] {
                command(site, "search").handler(tab_.page(), {{"query", "咖啡"}, {"num", 0}}, {});
              }),
              HasSubstr("num must be between 1 and 30"));
  // Still the one request of the first search: the bad num was refused before anything was sent.
  EXPECT_EQ(site_.search_requests().size(), 1);
}

TEST(WeixinRuntimeCommand, ReadsInTheRuntimesSitePage) {
  TlsServer server;
  WeixinSite site(server);
  TestBrowser browser({.server = &server});
  const NativeSiteAdapter adapter = *find_native_site_adapter("weixin");
  const Json found = adapter.runtime_command(browser.runtime(), "any", {{"query", "咖啡"}, {"num", 1}}, {});
  ASSERT_EQ(found["data"]["results"].size(), 1);
  const Json read = adapter.runtime_command(browser.runtime(), "read", {{"url", site.article_url(3)}}, {});
  EXPECT_EQ(read["data"]["title"], site.article(3).title);
  // The article's own address was read, so no search result link had to be followed.
  EXPECT_EQ(site.link_requests().size(), 0);
}

}  // namespace
}  // namespace vemra::test
