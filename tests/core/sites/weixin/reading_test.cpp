/*
 * Reads articles through the weixin tools in real browser tabs against a fake site, starting from
 * a search result link or from an article's own address. The tests compare the returned article
 * with the fixture's, and count the site's requests to tell a single attempt from retries. Reads
 * that end well leave a note whose pictures load in the background; the failed ones checked here
 * leave none. Tests also check that the reading tab is gone at the end, by asking the browser for
 * its open targets.
 */
#include "async/task.h"
#include "net/http.h"
#include "tool_fixture.h"
#include "util/digest.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// The browser's tabs that show a page of the fixture.
size_t open_article_tabs(const Chromium& browser) {
  // Chromium's debugging endpoint lists its open targets as a JSON array, so the count does not
  // rely on the program's own bookkeeping.
  const Json targets = parse_json(http_send({.url = browser.http_url() + "/json/list"}).body);
  return std::ranges::count_if(targets.get_ref<const Json::array_t&>(), [](const Json& target) {
    const std::string& url = text_at(target, "url");
    return contains(url, "weixin.qq.com") || contains(url, "sogou.com");
  });
}

// The browser forgets a closed tab a moment after the close.
bool tabs_close(const Chromium& browser) {
  // Polls for up to 5 seconds, because a single look right after a read could still find the
  // closed tab.
  return eventually([&] { return open_article_tabs(browser) == 0; }, 5s);
}

TEST_F(WeixinReading, ReadsAResultLinkWithTheSearchsCookiesAndReferrer) {
  const Json found = calls_.search({{"query", "咖啡"}, {"num", 2}});
  // The fixture lists results in the order of its articles, so result 1 leads to article 1.
  const std::string link = found["results"][1]["url"];
  const Json article = calls_.read(link);

  EXPECT_FALSE(article.contains("ok")) << article;
  EXPECT_EQ(article["url"], site_.article_url(1));
  EXPECT_EQ(article["title"], site_.article(1).title);
  EXPECT_EQ(article["author"], site_.article(1).account);
  EXPECT_EQ(article["article_id"], "MzA3NjM4MTQ2MQ==:2650000001:1");
  EXPECT_EQ(article["author_avatar"], site_.article(1).avatar);
  EXPECT_EQ(article["images"].size(), 2);
  EXPECT_EQ(article["images"][0],
            Json({{"url", site_.article(1).pictures[0]}, {"alt", "图"}, {"width", 40}, {"height", 30}}));
  EXPECT_EQ(article["blocks"][0], Json({{"type", "text"}, {"text", site_.article(1).paragraphs[0]}}));
  EXPECT_EQ(article["blocks"][1], Json({{"type", "image"}, {"image_index", 0}}));
  EXPECT_EQ(article["blocks"][2], Json({{"type", "image"}, {"image_index", 1}}));
  // The first picture appears twice in the body. It is listed once among the images, and both
  // blocks refer to index 0, which keeps the reading order without a duplicate entry.
  EXPECT_EQ(article["blocks"][3], Json({{"type", "image"}, {"image_index", 0}}));
  EXPECT_EQ(article["blocks"][4]["type"], "text");
  EXPECT_EQ(article["images"][1]["url"], "https://mmbiz.qpic.cn/mmbiz_png/p1b/640");
  // The article speaks of access limits, which only a page without a body is taken for.
  EXPECT_THAT(std::string(article["text"]), HasSubstr("操作频繁"));

  const auto links = site_.link_requests();
  ASSERT_EQ(links.size(), 1);
  // The link is opened with the cookies that the search earned, while the unrelated TRACK cookie
  // stays behind.
  EXPECT_THAT(links[0].header("cookie"), HasSubstr("SUID=8F2B4C7A"));
  EXPECT_THAT(links[0].header("cookie"), HasSubstr("SNUID=S1"));
  EXPECT_THAT(links[0].header("cookie"), Not(HasSubstr("TRACK")));
  EXPECT_EQ(links[0].header("referer"), site_.search_requests().back().url);

  // The note's key is a hash of the article_id seen above, not of the link that was followed.
  const std::string note_id = "weixin:" + sha256_hex("MzA3NjM4MTQ2MQ==:2650000001:1");
  EXPECT_EQ(calls_.context_.notes().recorded_note(note_id)["title"], site_.article(1).title);
  // The read returns before the downloads are done, so the avatar and both pictures are polled for
  // in the note.
  ASSERT_TRUE(eventually([&] {
    const Json record = calls_.context_.notes().recorded_note(note_id);
    return member(record, "author", "download_state") == "ready" && record["media"][0]["download_state"] == "ready" &&
           record["media"][1]["download_state"] == "ready";
  }));
  const Json record = load_notes(calls_.context_.run_dir).front();
  EXPECT_THAT(std::string(record["media"][1]["src"]),
              StartsWith((calls_.context_.run_dir / "site_media/weixin/").native()));
  EXPECT_TRUE(tabs_close(tab_.browser()));
}

TEST_F(WeixinReading, ReportsWhatThePageShowsInPlaceOfTheArticle) {
  // Each number is an article's index: 1 is deleted, 2 does not settle, and the result link of 3
  // gets stuck.
  site_.set({.deleted = {1}, .restless = {2}, .stuck_links = {3}});
  const Json search = calls_.search({{"query", "咖啡"}, {"num", 4}});
  const struct {
    std::string url;
    std::string_view reason;
  } cases[] = {
      {site_.article_url(1), "article_unavailable"},
      {site_.article_url(2), "article_not_stable"},
      {search["results"][3]["url"], "timeout"},
  };
  for (const auto& [url, reason] : cases) {
    const size_t before = site_.article_requests().size() + site_.link_requests().size();
    const auto [article, is_error] = calls_.call("read_weixin_article", {{"url", url}, {"wait_seconds", 2}});
    EXPECT_TRUE(is_error);
    EXPECT_EQ(article["reason"], reason) << article;
    // One request in all for each case, so none of these three outcomes leads to another try.
    EXPECT_EQ(site_.article_requests().size() + site_.link_requests().size() - before, 1) << reason;
    if (reason == "article_not_stable") {
      EXPECT_EQ(article["url"], url);
    }
    if (reason == "timeout") {
      // The timeout also tells where the read hung: the link's redirect had not yet led to an
      // article.
      EXPECT_EQ(article["state"]["reason"], "redirect_pending");
    }
  }
  // None of the failed reads was archived.
  EXPECT_THAT(load_notes(calls_.context_.run_dir), IsEmpty());
  EXPECT_TRUE(tabs_close(tab_.browser()));
}

TEST_F(WeixinReading, TriesARefusedReadAgainAfterLongWaits) {
  const FastRetryPauses pauses(site_, {.document_429 = {0}}, {60s, 120s, 180s, 0s, 60s, 120s, 180s});
  const struct {
    std::string url;
    std::string_view reason;
  } cases[] = {
      {site_.article_url(0), "rate_limited"},
      // Read without the search's cookies, a result link meets the anti-bot page.
      {site_.link_of(4), "challenge_required"},
  };
  for (const auto& [url, reason] : cases) {
    const size_t before = site_.article_requests().size() + site_.link_requests().size();
    const Instant start = Clock::now();
    const Json article = calls_.read(url, {{"wait_seconds", 120}});
    EXPECT_EQ(article["reason"], reason) << article;
    // Three retries after the first try make the four requests counted below. Their pauses add up
    // to 60 + 120 + 180 = 360 seconds, which is more than wait_seconds, so that limit does not cut
    // the pauses short.
    EXPECT_EQ(article["retries"], 3);
    EXPECT_EQ(article["retry_exhausted"], true);
    EXPECT_GE(Clock::now() - start, 360s);
    EXPECT_EQ(site_.article_requests().size() + site_.link_requests().size() - before, 4) << reason;
  }
  // No search ran in this test, so there were no cookies to send along.
  EXPECT_EQ(site_.article_requests().back().header("cookie"), "");
  EXPECT_TRUE(tabs_close(tab_.browser()));
}

TEST_F(WeixinReading, StopsReadingAfterAnAccessBlockAndKeepsWhatWasRead) {
  // Only article 1 is refused, which places the block in the middle of the four results.
  const FastRetryPauses pauses(site_, {.document_429 = {1}}, {60s, 120s, 180s});
  const Json result = calls_.search({{"query", "咖啡"}, {"num", 4}, {"read", true}, {"wait_seconds", 120}});
  // The refusal that stopped the reading is reported for the whole search as well.
  EXPECT_EQ(result["reason"], "rate_limited");
  EXPECT_EQ(result["results"][0]["article"]["title"], site_.article(0).title) << result["results"][0];
  EXPECT_EQ(result["results"][1]["article"]["retry_exhausted"], true);
  // The articles behind the block are marked instead of fetched, so their entries still say why
  // they have no text.
  for (const size_t index : {2, 3})
    EXPECT_EQ(result["results"][index]["article"],
              Json({{"ok", false}, {"reason", "not_attempted_after_access_block"}}));
  EXPECT_TRUE(tabs_close(tab_.browser()));
}

TEST_F(WeixinReading, ACancelClosesTheReadingTab) {
  // The stuck link keeps the read from finishing by itself, so the cancel is what ends it.
  site_.set({.stuck_links = {0}});
  const Json search = calls_.search({{"query", "咖啡"}, {"num", 1}});
  const std::string link = search["results"][0]["url"];
  Task read([&] { return calls_.read(link); });
  // Cancelling before the tab exists would not test its closing, so the test waits for it to show
  // up.
  ASSERT_TRUE(eventually([&] { return open_article_tabs(tab_.browser()) == 1; }));
  read.cancel();
  EXPECT_THAT(error_of([&] { read.get(); }), HasSubstr("cancelled"));
  // A cancelled read ends only once its tab is gone, even when the close meets the tab's navigation.
  EXPECT_EQ(open_article_tabs(tab_.browser()), 0);
}

}  // namespace
}  // namespace vemra::test
