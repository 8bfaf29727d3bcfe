/*
 * These tests call the search tool without a tab against a local fixture site, and check both the
 * answer and the number of requests that reached the site. A search gathers pages of ten until it
 * has `num` results, pauses and asks again after some refusals, and reports a failure next to the
 * results it already has. The site's request log grows throughout a test, so later counts include
 * earlier calls unless a test subtracts them. Pauses are measured on the product's clock, which
 * most waiting tests run fast.
 */
#include "async/task.h"
#include "tool_fixture.h"

namespace vemra::test {
namespace {

std::vector<std::string> urls_of(const Json& result) {
  std::vector<std::string> urls;
  for (const Json& record : result["results"]) urls.push_back(record["url"]);
  return urls;
}

TEST_F(WeixinSearch, MergesUpToThreePagesAsADesktopBrowserAsks) {
  // At ten results a page, 30 results need pages 1 to 3, so index 12 is the third article of page
  // 2. Checking it shows that the pages are joined in order.
  const Json result = calls_.search({{"query", "咖啡"}, {"num", 30}});
  EXPECT_FALSE(result.contains("ok"));
  EXPECT_EQ(result["last_page"], 3);
  EXPECT_EQ(result["has_more"], false);
  ASSERT_EQ(result["results"].size(), 30);
  EXPECT_EQ(result["results"][12]["url"], site_.link_of(12));
  EXPECT_EQ(result["results"][12]["title"], site_.article(12).title);
  EXPECT_EQ(result["results"][12]["author"], site_.article(12).account);

  const auto requests = site_.search_requests();
  ASSERT_EQ(requests.size(), 3);
  EXPECT_EQ(requests[1].url, "https://weixin.sogou.com/weixin?type=2&query=%E5%92%96%E5%95%A1&page=2");
  EXPECT_THAT(requests[0].header("user-agent"), StartsWith("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)"));
  for (const Request& request : requests) EXPECT_EQ(request.header("cookie"), "");
}

TEST_F(WeixinSearch, StopsOnceItHasEnough) {
  // Starting at page 2, the first result is article 10, and 12 results need pages 2 and 3. Those
  // pages hold 20 articles, so eight are cut off, yet `has_more` stays false because page 3 is the
  // last.
  const Json result = calls_.search({{"query", "咖啡"}, {"num", 12}, {"page", 2}});
  EXPECT_EQ(result["page"], 2);
  EXPECT_EQ(result["last_page"], 3);
  EXPECT_EQ(result["has_more"], false);
  EXPECT_EQ(urls_of(result).front(), site_.link_of(10));
  EXPECT_EQ(result["results"].size(), 12);

  const Json one_page = calls_.search({{"query", "咖啡"}});
  EXPECT_EQ(one_page["last_page"], 1);
  EXPECT_EQ(one_page["has_more"], true);
  // Two requests came from the first search and one from the second, which without `num` stops
  // after a single page.
  EXPECT_EQ(site_.search_requests().size(), 3);
}

TEST_F(WeixinSearch, WaitsOutTheAntiBotPageAndThenGivesUp) {
  {
    // Two refusals use up the pauses of 60 and 120 seconds, and the third request succeeds, hence
    // at least 180 seconds and three requests. The block's end destroys `pauses`, which clears the
    // site's switches before the next block sets its own.
    const FastRetryPauses pauses(site_, {.antibot_searches = 2}, {60s, 120s});
    const Instant start = Clock::now();
    const Json recovered = calls_.search({{"query", "咖啡"}});
    EXPECT_FALSE(recovered.contains("ok"));
    EXPECT_EQ(recovered["results"].size(), 10);
    EXPECT_GE(Clock::now() - start, 180s);
    EXPECT_EQ(site_.search_requests().size(), 3);
  }
  {
    // Four attempts are refused, with three pauses between them, so the running count goes from 3
    // to 7. The fourth refusal ends the call, and its zero pause tells the fixture not to speed up
    // the clock for it.
    const FastRetryPauses pauses(site_, {.antibot_searches = 100}, {60s, 120s, 180s, 0s});
    const Json refused = calls_.search({{"query", "咖啡"}});
    EXPECT_EQ(refused["ok"], false);
    EXPECT_EQ(refused["reason"], "challenge_required");
    EXPECT_EQ(refused["failure"]["retry_exhausted"], true);
    EXPECT_EQ(refused["failure"]["retries"], 3);
    EXPECT_EQ(site_.search_requests().size(), 7);
  }
  {
    // The refusal's own wait replaces the first one: a single attempt follows it.
    const FastRetryPauses pauses(site_, {.search_retry_after = "300", .refused_searches = 1}, {300s});
    const Instant start = Clock::now();
    EXPECT_FALSE(calls_.search({{"query", "咖啡"}}).contains("ok"));
    EXPECT_GE(Clock::now() - start, 300s);
    // The seven earlier requests plus the refused one and its repeat.
    EXPECT_EQ(site_.search_requests().size(), 9);
  }
}

TEST_F(WeixinSearch, ReportsEachRefusalAndKeepsWhatCameBefore) {
  // At this speed a pause of 60 seconds takes about 0.3 seconds of real time.
  Clock::set_speed(200);
  // An empty `reason` marks a case that recovers: the 429 and the page about frequent use are each
  // asked again once. The 500, the redirect to another host and the changed markup are reported
  // after one request, since waiting is only for refusals. `requests` is what the single case adds
  // to the log.
  const struct {
    WeixinSwitches switches;
    std::string_view reason;
    size_t requests;
  } cases[] = {
      {{.search_status = 429, .refused_searches = 1}, "", 2},
      {{.search_status = 500, .refused_searches = 1}, "search_http_error", 1},
      {{.frequent_page = true}, "", 2},
      {{.off_host_redirect = true}, "search_http_error", 1},
      {{.rewriting_redirect = true}, "unexpected_search_redirect", 2},
      {{.changed_markup = true}, "search_results_unavailable", 1},
  };
  for (const auto& [switches, reason, requests] : cases) {
    site_.set(switches);
    const size_t before = site_.search_requests().size();
    const Json result = calls_.search({{"query", "咖啡"}, {"num", 5}});
    EXPECT_EQ(site_.search_requests().size() - before, requests) << reason;
    if (reason.empty()) {
      EXPECT_FALSE(result.contains("ok")) << result;
      EXPECT_EQ(result["results"].size(), 5);
    } else {
      EXPECT_EQ(result["reason"], reason) << result;
      EXPECT_EQ(result["results"], Json::array());
    }
  }
  site_.set({});
  // With the switches cleared, nothing of the last failure may show up in a new answer. Reading a
  // missing key from this temporary gives null, so the check holds whether `failure` is absent or
  // null.
  EXPECT_EQ(calls_.search({{"query", "咖啡"}, {"num", 5}})["failure"], nullptr);
}

TEST_F(WeixinSearch, KeepsTheFirstPageWhenTheSecondFails) {
  // Page 1 gives ten results and page 2 answers 500. The answer then carries both the failure and
  // the ten results, and `last_page` names the page that failed. Although `read` is set, no
  // article is opened after a failed search, so the log of link requests stays empty.
  site_.set({.failing_page = 2});
  const Json result = calls_.search({{"query", "咖啡"}, {"num", 20}, {"read", true}});
  EXPECT_EQ(result["reason"], "search_http_error");
  EXPECT_EQ(result["failure"]["http_status"], 500);
  EXPECT_EQ(result["last_page"], 2);
  ASSERT_EQ(result["results"].size(), 10);
  EXPECT_FALSE(result["results"][0].contains("article"));
  EXPECT_TRUE(site_.link_requests().empty());
}

TEST_F(WeixinSearch, ACancelDuringAWaitEndsTheCallAtOnce) {
  site_.set({.antibot_searches = 100});
  Task search([&] { return calls_.search({{"query", "咖啡"}}); });
  ASSERT_TRUE(eventually([&] { return site_.search_requests().size() == 1; }));
  // The site logs the request before the tool has dealt with the answer. This short sleep lets the
  // call get into its retry pause, so that the cancel meets a wait and not a request in progress.
  std::this_thread::sleep_for(100ms);
  const Instant start = Clock::now();
  search.cancel();
  EXPECT_THAT(error_of([&] { search.get(); }), HasSubstr("cancelled"));
  // Well short of the minute that the search would otherwise wait, however slow the machine.
  EXPECT_LT(Clock::now() - start, 30s);
  EXPECT_EQ(site_.search_requests().size(), 1);
}

TEST_F(WeixinSearch, ChecksItsInputBeforeAnyRequest) {
  std::string chinese;
  // Each 咖 takes three bytes in UTF-8, so 513 of them are 1539 bytes. The limit of 512 counts
  // characters: dropping three bytes further down leaves exactly 512, which must pass although it
  // is 1536 bytes long.
  for (int index = 0; index < 513; ++index) chinese += "咖";
  // `wait_seconds` is checked before `query`, as the case without a query shows. A value of 30.0
  // is no integer, and an explicit null is an error, not the same as leaving the argument out.
  const struct {
    Json input;
    std::string_view error;
  } cases[] = {
      {{{"query", "  "}}, "missing required argument: query"},
      {{{"query", 5}}, "missing required argument: query"},
      {{{"query", chinese}}, "query must contain at most 512 characters"},
      {{{"query", "a"}, {"wait_seconds", 0}}, "wait_seconds must be between 1 and 120"},
      {{{"query", "a"}, {"wait_seconds", 30.0}}, "wait_seconds must be an integer"},
      {{{"query", "a"}, {"wait_seconds", nullptr}}, "wait_seconds must be an integer"},
      {{{"wait_seconds", "30"}}, "wait_seconds must be an integer"},
      {{{"query", "a"}, {"num", 31}}, "num must be between 1 and 30"},
      {{{"query", "a"}, {"num", -1}}, "num must be between 1 and 30"},
      {{{"query", "a"}, {"page", 101}}, "page must be between 1 and 100"},
      {{{"query", "a"}, {"read", "true"}}, "read must be boolean"},
      {{{"query", "a"}, {"read", nullptr}}, "read must be boolean"},
  };
  for (const auto& [input, error] : cases) {
    EXPECT_EQ(error_of([&] { calls_.search(input); }), error) << input;
  }
  EXPECT_EQ(error_of([&] {
              calls_.read(" https://mp.weixin.qq.com/x ", {{"query", "a"}});
            }),
            "expected an HTTPS Sogou /link or WeChat /s article URL");
  // No `url` is given here either, so the range of `wait_seconds` is checked before the missing
  // address is noticed.
  EXPECT_EQ(error_of([&] {
              calls_.call("read_weixin_article", {{"wait_seconds", 500}});
            }),
            "wait_seconds must be between 1 and 120");
  EXPECT_EQ(site_.search_requests().size(), 0);

  const std::string longest = chinese.substr(3);
  // The search does not know `url`, and an extra argument of any type must not make it fail.
  EXPECT_FALSE(calls_.search({{"query", longest}, {"url", 1}}).contains("ok"));
}

}  // namespace
}  // namespace vemra::test
