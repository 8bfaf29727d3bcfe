/*
 * These tests cover the parts that searching and reading rest on: the check of article addresses,
 * the reading of refusal headers, the cookies taken from a search, the sessions that tie a result
 * link to its search, and the retry loop. Most are plain tables of input and expected answer. The
 * session and retry tests run the product's clock fast, so hours and minutes pass in moments.
 * Sessions live in a store shared by the whole process, so the tests use links of their own.
 */
#include "sites/weixin/sogou.h"

#include "async/sleep.h"
#include "sites/weixin/article_url.h"
#include "sites/weixin/retry.h"
#include "support/expectations.h"
#include "util/time.h"

namespace vemra::test {
namespace {

using weixin::response_gate;

TEST(WeixinArticleUrl, AcceptsOnlyHttpsResultLinksAndArticlePaths) {
  // The match is exact on scheme, host and path: port 443 passes because it is the HTTPS default,
  // while another port, a user name, a subdomain or a path that merely starts with /s is refused.
  // A Sogou link also needs a `url` parameter that is not empty.
  const struct {
    std::string_view url;
    bool accepted;
  } cases[] = {
      {"https://mp.weixin.qq.com/s/AbC", true},
      {"https://mp.weixin.qq.com:443/s?__biz=x&mid=1", true},
      {"https://mp.weixin.qq.com/s", true},
      {"https://weixin.sogou.com/link?url=abc&type=2", true},
      {"http://mp.weixin.qq.com/s/AbC", false},
      {"https://mp.weixin.qq.com:8443/s/AbC", false},
      {"https://user@mp.weixin.qq.com/s/AbC", false},
      {"https://mp.weixin.qq.com/sx/AbC", false},
      {"https://weixin.sogou.com/link?type=2", false},
      {"https://weixin.sogou.com/link?url=", false},
      {"https://weixin.sogou.com/link/?url=abc", false},
      {"https://x.mp.weixin.qq.com/s/AbC", false},
      {"https://weixin.qq.com/s/AbC", false},
  };
  for (const auto& [url, accepted] : cases) {
    const std::string error = error_of([&] { weixin::validate_article_url(url); });
    EXPECT_EQ(error, accepted ? "(no error)" : "expected an HTTPS Sogou /link or WeChat /s article URL") << url;
  }
  // A relative address has no scheme or host to judge, so it must not get the message meant for a
  // well-formed address of the wrong kind.
  EXPECT_THAT(error_of([] { weixin::validate_article_url("/s/AbC"); }), Not(HasSubstr("expected an HTTPS")));
}

TEST(WeixinResponseGate, BlocksOn429AndOnAnyRetryAfter) {
  // A Retry-After header blocks even a 200, and a 429 blocks without one. When the header gives no
  // usable wait, the gate still blocks but reports 0 seconds: this covers negative numbers, words,
  // dates in the past and a number of 21 digits, which is too large for 64 bits.
  const struct {
    int status;
    std::optional<std::string> retry_after;
    std::optional<std::string> reason;
    int64_t seconds;
  } cases[] = {
      {200, std::nullopt, std::nullopt, 0},
      {200, "10", "retry_after", 10},
      {429, std::nullopt, "rate_limited", 0},
      {503, "30", "retry_after", 30},
      {503, "+5", "retry_after", 5},
      {503, " 7 ", "retry_after", 7},
      {503, "-5", "retry_after", 0},
      {503, "soon", "retry_after", 0},
      {503, "123456789012345678901", "retry_after", 0},
      {503, "Wed, 21 Oct 2015 07:28:00 GMT", "retry_after", 0},
      {503, "Wed, 21 Oct 0539 07:28:00 GMT", "retry_after", 0},
  };
  for (const auto& [status, retry_after, reason, seconds] : cases) {
    const auto gate = response_gate(status, retry_after);
    ASSERT_EQ(gate.has_value(), reason.has_value()) << status << retry_after.value_or("");
    if (!gate) continue;
    EXPECT_EQ(*gate,
              Json({{"ok", false}, {"reason", *reason}, {"http_status", status}, {"retry_after_seconds", seconds}}))
        << retry_after.value_or("");
  }
  // A header date is turned into the seconds left until then. The text drops fractions of a second
  // and time passes before the call, so 95 may come out a little lower.
  const std::string later = format_utc(now() + std::chrono::seconds(95), "%a, %d %b %Y %H:%M:%S GMT");
  const int64_t waited = response_gate(200, later)->at("retry_after_seconds");
  EXPECT_GE(waited, 93);
  EXPECT_LE(waited, 95);
  // Far beyond what the clock's own unit holds.
  EXPECT_GT(response_gate(200, "Fri, 31 Dec 9999 23:59:59 GMT")->at("retry_after_seconds"), int64_t{250'000'000'000});
}

TEST(WeixinCookies, KeepsSogouCookiesInTheBrowsersForm) {
  // A cookie with a Domain gets a leading dot, and one without stays bound to the bare host; the
  // path defaults to "/". Attribute names match in either case. Dropped are the cookie of another
  // domain, the one without an equals sign and the one whose value has bytes outside ASCII.
  const HttpHeaders headers = {
      {"set-cookie", "SUID=1; Domain=.sogou.com; Path=/; Expires=Thu, 31 Dec 2099 00:00:00 GMT"},
      {"content-type", "text/html"},
      {"set-cookie", "SNUID=2; domain=weixin.sogou.com"},
      {"set-cookie", "ABTEST=3; Path=/weixin; HttpOnly; Secure"},
      {"set-cookie", "TRACK=4; Domain=.tracker.example"},
      {"set-cookie", "NOVALUE"},
      {"set-cookie", "BAD=\xE4\xBD\xA0"},
  };
  EXPECT_EQ(Json(weixin::sogou_cookies(headers)), Json::parse(R"([
              {"name": "SUID", "value": "1", "domain": ".sogou.com", "path": "/", "secure": false, "httpOnly": false},
              {"name": "SNUID", "value": "2", "domain": ".weixin.sogou.com", "path": "/", "secure": false,
               "httpOnly": false},
              {"name": "ABTEST", "value": "3", "domain": "weixin.sogou.com", "path": "/weixin", "secure": true,
               "httpOnly": true}])"));
}

Json page_listing(std::initializer_list<std::string_view> links) {
  Json page = {{"results", Json::array()}};
  for (const std::string_view link : links) page["results"].push_back({{"url", link}});
  return page;
}

TEST(WeixinSessions, RemembersEachLinkForAnHour) {
  // At this speed the half hour below takes about 90 ms of real time.
  Clock::set_speed(20'000);
  const Json::array_t cookies = {{{"name", "SUID"}}};
  weixin::record_search_session(page_listing({"https://weixin.sogou.com/link?url=old"}), cookies, "https://a/1");
  sleep_for(1800s);
  weixin::record_search_session(page_listing({"https://weixin.sogou.com/link?url=new"}), cookies, "https://a/2");
  ASSERT_TRUE(weixin::session_for("https://weixin.sogou.com/link?url=old"));
  EXPECT_EQ(weixin::session_for("https://weixin.sogou.com/link?url=new")->referer, "https://a/2");
  EXPECT_EQ(Json(weixin::session_for("https://weixin.sogou.com/link?url=new")->cookies), Json(cookies));
  EXPECT_FALSE(weixin::session_for("https://weixin.sogou.com/link?url=other"));
  // The clock now stands 3605 seconds after the first page and 1805 after the second, so only the
  // old link is past its hour. The lookup at 1800 seconds did not renew it; otherwise it would
  // still be found here.
  sleep_for(1805s);
  EXPECT_FALSE(weixin::session_for("https://weixin.sogou.com/link?url=old"));
  EXPECT_TRUE(weixin::session_for("https://weixin.sogou.com/link?url=new"));
}

TEST(WeixinSessions, EmptiesAFullMapBeforeAddingANewPage) {
  Json many = {{"results", Json::array()}};
  // One page of 300 links fills the store. The next page then clears it as a whole instead of
  // pushing out single links, so even links well within their hour are lost.
  for (int index = 0; index < 300; ++index) many["results"].push_back({{"url", fmt::format("https://l/{}", index)}});
  weixin::record_search_session(many, {}, "https://a/1");
  EXPECT_TRUE(weixin::session_for("https://l/299"));
  weixin::record_search_session(page_listing({"https://l/next"}), {}, "https://a/2");
  EXPECT_FALSE(weixin::session_for("https://l/0"));
  EXPECT_TRUE(weixin::session_for("https://l/next"));
}

TEST(WeixinRetry, WaitsLongerAfterEachRefusalAndMarksTheLast) {
  Clock::set_speed(1'000);
  // The pauses are 60, 120 and 180 seconds, and a longer `retry_after_seconds` replaces the one
  // whose turn it is: 300 beats 60, but 30 does not, and 90 does not beat 120. A demand of 601
  // seconds is not waited for and ends the loop as exhausted after one retry. Other reasons and
  // successes are returned at once, without the retry fields.
  const struct {
    std::vector<Json> answers;
    std::vector<int64_t> waits;
    Json last;
  } cases[] = {
      {{{{"reason", "challenge_required"}},
        {{"reason", "rate_limited"}},
        {{"reason", "retry_after"}},
        {{"reason", "rate_limited"}}},
       {60, 120, 180},
       {{"reason", "rate_limited"}, {"retry_exhausted", true}, {"retries", 3}}},
      {{{{"reason", "rate_limited"}, {"retry_after_seconds", 300}}, {{"ok", true}}}, {300}, {{"ok", true}}},
      {{{{"reason", "rate_limited"}, {"retry_after_seconds", 30}},
        {{"reason", "retry_after"}, {"retry_after_seconds", 90}},
        {{"title", "t"}}},
       {60, 120},
       {{"title", "t"}}},
      {{{{"reason", "article_unavailable"}}}, {}, {{"reason", "article_unavailable"}}},
      {{{{"reason", "rate_limited"}}, {{"reason", "rate_limited"}, {"retry_after_seconds", 601}}},
       {60},
       {{"reason", "rate_limited"}, {"retry_after_seconds", 601}, {"retry_exhausted", true}, {"retries", 1}}},
  };
  for (const auto& [answers, waits, last] : cases) {
    size_t next = 0;
    std::vector<int64_t> waited;
    Instant before = Clock::now();
    const Json result = weixin::retry_refused([&] {
      // The time runs from the end of one attempt to the start of the next, so the first attempt
      // has nothing to record.
      if (next > 0) waited.push_back(static_cast<int64_t>(to_seconds(Clock::now() - before)));
      before = Clock::now();
      // `at` throws if the loop asks once more than the case has answers, so a surplus attempt
      // fails the test.
      return answers.at(next++);
    });
    EXPECT_EQ(result, last);
    EXPECT_EQ(next, answers.size());
    ASSERT_EQ(waited.size(), waits.size()) << last;
    for (size_t index = 0; index < waits.size(); ++index) {
      EXPECT_GE(waited[index], waits[index]) << index;
      // The 50 seconds of slack are only 50 ms of real time at this speed.
      EXPECT_LT(waited[index], waits[index] + 50) << index;
    }
  }
}

TEST(WeixinRetry, EndsWithTheFirstErrorAfterTheEarlierWaits) {
  Clock::set_speed(10'000);
  int attempts = 0;
  const Instant start = Clock::now();
  EXPECT_EQ(error_of([&] {
              weixin::retry_refused([&]() -> Json {
                // Two refusals cost pauses of 60 and 120 seconds, which gives the 180 checked
                // below. The error from the third attempt goes straight to the caller and is not
                // taken for a refusal to retry.
                if (++attempts == 3) throw Error("tab closed");
                return {{"reason", "rate_limited"}};
              });
            }),
            "tab closed");
  EXPECT_EQ(attempts, 3);
  EXPECT_GE(Clock::now() - start, 180s);
}

}  // namespace
}  // namespace vemra::test
