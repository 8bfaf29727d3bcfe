/*
 * These tests feed hand-built HTML and a page address to the parser and compare the JSON it gives
 * back. One group fixes which list entries become results and how their fields are cleaned. The
 * other fixes when a page counts as a refusal, which the parser answers with `ok`, `reason` and
 * `url` in place of results. No request is made, so the address alone stands for where the browser
 * ended up.
 */
#include "sites/weixin/result_page.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

constexpr std::string_view PAGE_URL = "https://weixin.sogou.com/weixin?type=2&query=%E5%92%96%E5%95%A1&page=1";

std::string item(std::string_view href,
                 std::string_view time = "<script>document.write(timeConvert('86400'))</script>") {
  return fmt::format(R"(<li><h3><a href="{}"> 标题 <em>一</em> </a></h3><p class="txt-info">  摘要
  文字 </p><div class="s-p"><span class="all-time-y2">公众号</span><span class="s2">{}</span></div></li>)",
                     href, time);
}

std::string page(std::string_view items, std::string_view rest = "") {
  return fmt::format(R"(<html><body><ul class="news-list">{}</ul>{}</body></html>)", items, rest);
}

// The query and page number given here match PAGE_URL, whose escaped query is 咖啡 in UTF-8. A case
// that passes another `url` therefore tests a mismatch between what was asked and what was
// reached.
Json parsed(std::string_view html, std::string_view url = PAGE_URL, size_t limit = 10) {
  return weixin::parse_results(html, url, {"咖啡", 1, limit});
}

TEST(WeixinResultPage, ReadsResultsWithTheirTimes) {
  // Six entries go in and three come out: the plain-HTTP link, the link to another host and the
  // entry without a link are dropped. The default time of 86400 seconds is one day after the
  // epoch, hence 1970-01-02. A time that is plain text stays as it is, and a script whose argument
  // is no number leaves out `published_at`.
  const std::string html =
      page(item("/link?url=a&type=2") + item("https://mp.weixin.qq.com/s/B", "3天前") +
               item("https://mp.weixin.qq.com/s/C", "<script>document.write(timeConvert('x'))</script>") +
               item("http://mp.weixin.qq.com/s/D") + item("https://www.example.com/s/E") + "<li><h3>无链接</h3></li>",
           R"(<div><a href="/weixin?page=2">  下一页  </a></div>)");
  EXPECT_EQ(parsed(html), Json::parse(R"({"query": "咖啡", "page": 1, "has_more": true, "results": [
    {"title": "标题 一", "url": "https://weixin.sogou.com/link?url=a&type=2", "snippet": "摘要\n  文字",
     "author": "公众号", "published_at": "1970-01-02T00:00:00+00:00"},
    {"title": "标题 一", "url": "https://mp.weixin.qq.com/s/B", "snippet": "摘要\n  文字", "author": "公众号",
     "published_at": "3天前"},
    {"title": "标题 一", "url": "https://mp.weixin.qq.com/s/C", "snippet": "摘要\n  文字", "author": "公众号"}]})"));
}

TEST(WeixinResultPage, StopsAtTheLimit) {
  std::string items;
  for (int index = 0; index < 10; ++index) items += item(fmt::format("/link?url={}", index));
  const Json result = parsed(page(items), PAGE_URL, 3);
  ASSERT_EQ(result["results"].size(), 3);
  EXPECT_EQ(result["results"][2]["url"], "https://weixin.sogou.com/link?url=2");
  // Seven entries were cut off, yet `has_more` is false, because it follows the page's next link,
  // which this page lacks.
  EXPECT_EQ(result["has_more"], false);
}

TEST(WeixinResultPage, TellsRefusalsFromResults) {
  const std::string results = page(item("/link?url=a"));
  // An empty `reason` means that the page is accepted. The cases also fix precedence: a challenge
  // address or image wins over results in the same page, and challenge text wins over rate-limit
  // text, while such text beside real results is ignored. A page that says there are no articles
  // is a valid empty answer, unlike one with neither results nor a known message.
  const struct {
    std::string html;
    std::string_view url;
    std::optional<std::string_view> reason;
  } cases[] = {
      {results, "https://weixin.sogou.com/antispider/?from=%2Fweixin", "challenge_required"},
      {results + R"(<img id="seccodeImage">)", PAGE_URL, "challenge_required"},
      {page(item("/link?url=a"), "<p>安全验证</p>"), PAGE_URL, std::nullopt},
      {page("", "<p>操作频繁</p>"), PAGE_URL, "rate_limited"},
      {page("", "<p>完成验证 操作频繁</p>"), PAGE_URL, "challenge_required"},
      {results, "https://weixin.sogou.com/web?type=2&query=%E5%92%96%E5%95%A1", "unexpected_search_redirect"},
      {results, "https://weixin.sogou.com/weixin?type=2&query=%E8%8C%B6", "unexpected_search_redirect"},
      {page("", "<p>暂无相关文章</p>"), PAGE_URL, std::nullopt},
      {page("", "<p>请稍候</p>"), PAGE_URL, "search_results_unavailable"},
      {R"(<ul class="news-list2"><li><h3><a href="/link?url=a">a</a></h3></li></ul>)", PAGE_URL,
       "search_results_unavailable"},
  };
  for (const auto& [html, url, reason] : cases) {
    const Json result = parsed(html, url);
    if (reason) {
      EXPECT_EQ(result, Json({{"ok", false}, {"reason", *reason}, {"url", url}})) << html;
    } else {
      EXPECT_FALSE(result.contains("ok")) << html;
    }
  }
}

TEST(WeixinResultPage, FailsOnALinkThatIsNoUrl) {
  // The bracket opens an IPv6 host that is never closed, so the link cannot be parsed. That fails
  // the whole page, whereas a well-formed link to another host only drops its entry.
  EXPECT_THAT(error_of([] { parsed(page(item("https://[zz/link"))); }), HasSubstr("invalid result link"));
}

}  // namespace
}  // namespace vemra::test
