/*
 * Compares our reading of addresses with Chromium's and checks the helpers that decide by host.
 * The tables of addresses go to the browser in one evaluation each, and the answers are compared
 * row by row with those of Url, both brought into the same JSON form. Where the two may differ, or
 * the browser is not asked, the expected values stand in the test.
 */
#include "net/url.h"

#include "evaluate.h"
#include "net/host_match.h"

namespace vemra::test {
namespace {

// It has a user, a port, a path, a query and a fragment, so that a relative link shows which of
// them it takes over: "c" gives /a/c, "?d" gives /a/b?d, "#g" gives /a/b?q#g, all with the user
// and port kept.
constexpr char BASE[] = "https://user@base.test:8443/a/b?q#f";

// Each must come out exactly as in the browser, alone and as a link on BASE. That includes being refused.
const std::vector<std::string> EXACT = {"HTTPS://ExAmple.TEST:443",
                                        "http://example.test:0080/",
                                        "http://example.test:/",
                                        "http://example.test:65536/",
                                        "http://example.test:+80/",
                                        "http://example.test:80:80/",
                                        "https://evil.test\\@example.test/",
                                        "https://example.test#@evil.test/",
                                        "https://example.test?@evil.test/",
                                        "https://a@b:c@example.test/",
                                        "https://example.test%2f@evil.test/",
                                        "https://example.test%2fevil.test/",
                                        "https://:@example.test/",
                                        "https://@/",
                                        " \thttps://exam\tple.te\nst/a\r\n ",
                                        "https:example.test",
                                        "http:/example.test",
                                        "https:\\\\example.test\\a",
                                        "https:////example.test",
                                        "https://ex%41mple.test./",
                                        "https://example..test/",
                                        "https://under_score.test/",
                                        std::string("https://example.test\0.evil.test/", 32),
                                        "https://example.test%00.evil.test/",
                                        "http://0x7f.1/",
                                        "http://0X7F000001/",
                                        "http://2130706433/",
                                        "http://017700000001/",
                                        "http://127.1./",
                                        "http://0x/",
                                        "http://1.2.3.4.5/",
                                        "http://1.2.3.256/",
                                        "http://08/",
                                        "http://4294967296/",
                                        "http://example.1/",
                                        "http://1..2/",
                                        "http://127.0.0.1.example.test/",
                                        "http://１２７。０。０。１/",
                                        "http://[0:0:0:0:0:0:0:1]:81/",
                                        "http://[::]/",
                                        "http://[::FFFF:127.0.0.1]/",
                                        "http://[1:0:0:2:0:0:0:3]/",
                                        "http://[1:0:2:3:4:5:0:0]/",
                                        "http://[::1%25eth0]/",
                                        "http://[::1]evil.test/",
                                        "https://Bücher.test/",
                                        "https://faß.test/",
                                        "https://ｅxample。test/",
                                        "https://小红书.test/",
                                        "https://exam\u00adple.test/",
                                        "https://example.test／evil.test/",
                                        "https://example.test＠evil.test/",
                                        "https://example.test/a/./b/../%2E%2e/c/..",
                                        "https://example.test//a//../b/.",
                                        "https://example.test/%zz%2F é\"<>`{}^|[]",
                                        "https://example.test/?é '\"<>`{}^|\\#é '\"<>`{}#",
                                        "wss://example.test:443/a?",
                                        "about:blank",
                                        "data:text/html,<b>a b</b>",
                                        "javascript:alert(1)//example.test",
                                        "blob:https://example.test/1",
                                        "file:///etc/../a b",
                                        "vemra://app/a/../index.html",
                                        "",
                                        "c",
                                        "../../c",
                                        "./",
                                        "/c?d",
                                        "?d",
                                        "#g",
                                        "//other.test/c",
                                        "\\\\other.test",
                                        "/\\other.test",
                                        "/\t/other.test",
                                        "example.test/a"};

// A browser may take these; we may refuse them.
const std::vector<std::string> DOUBTFUL = {
    "https://exa mple.test/",   "https://a*b.test/", "https://a{b}.test/", "https://☃.test/", "https://a\u200db.test/",
    "https://example.test%25/", "https://-é-.test/", "https://ǅ.test/",    "https://℀.test/"};

Json read_by_browser(const Chromium& browser, const std::vector<std::string>& addresses, const Json& base = {}) {
  return evaluate(
      browser,
      fmt::format("{}.map(text => URL.parse(text, {} ?? undefined)).map(url => url && [url.hostname, url.href])",
                  Json(addresses).dump(), base.dump()));
}

// Gives the same shape as read_by_browser, with null for a refused address, so that the dumps of
// both can be compared as text.
Json host_and_text(const std::optional<Url>& url) {
  return url ? Json::array({url->host(), url->str()}) : Json();
}

TEST(Url, ReadsAnAddressAsChromiumDoesOrRefusesIt) {
  const Chromium browser;
  const Json alone = read_by_browser(browser, EXACT);
  const Json linked = read_by_browser(browser, EXACT, BASE);
  for (size_t row = 0; row < EXACT.size(); ++row) {
    EXPECT_EQ(host_and_text(Url::try_parse(EXACT[row])).dump(), alone.at(row).dump()) << EXACT[row];
    EXPECT_EQ(host_and_text(Url::parse(BASE).resolve(EXACT[row])).dump(), linked.at(row).dump()) << EXACT[row];
  }

  const Json doubtful = read_by_browser(browser, DOUBTFUL);
  for (size_t row = 0; row < DOUBTFUL.size(); ++row) {
    const Json ours = host_and_text(Url::try_parse(DOUBTFUL[row]));
    // A refusal passes, and so does the browser's exact answer. What fails is accepting the
    // address with another host or text, or accepting one that the browser refuses.
    EXPECT_THAT(ours.dump(), testing::AnyOf("null", doubtful.at(row).dump())) << DOUBTFUL[row];
  }
}

// The expected hosts are written out here, and nullopt stands for a refusal. A label that is
// accepted is merely lower-cased, so xn--Bcher-kva.test. becomes xn--bcher-kva.test. and keeps its
// final dot. One bad label refuses the whole host, even behind a good one.
TEST(Url, RefusesAHostWithPunycodeThatNoNameIsWrittenAs) {
  const struct {
    std::string_view url;
    std::optional<std::string> host;
  } cases[] = {
      {"https://xn--fsqampn--el.test/", std::nullopt},
      {"https://xn--.test/", std::nullopt},
      {"https://a.xn--a/", std::nullopt},
      // Decodes to plain ASCII, which is written without the prefix.
      {"https://xn--ab-.test/", std::nullopt},
      {"https://小红书.xn--fsqampn--el.test/", std::nullopt},
      {"https://XN--FSQU00A.xn--0zwm56d/", "xn--fsqu00a.xn--0zwm56d"},
      {"https://xn--Bcher-kva.test./", "xn--bcher-kva.test."},
      {"https://under_score.xn--zca.test/", "under_score.xn--zca.test"},
  };
  for (const auto& [url, host] : cases) {
    const auto parsed = Url::try_parse(url);
    // Brings both sides to an optional host, so that a refusal where a host was expected fails the
    // row, and so does the reverse.
    EXPECT_EQ(parsed ? std::optional(parsed->host()) : std::nullopt, host) << url;
  }
}

TEST(Url, CarriesAnyTextThroughItsQuery) {
  const QueryPairs pairs = {{"q", "a b+c&d=é#~"}, {"", "x"}, {"q", ""}};
  // The new pairs replace the old query and leave the fragment in place.
  const Url url = Url::parse("https://example.test/s?old#top").with_query(pairs);
  // This is form encoding: a space becomes "+", and so a real plus sign must become %2B to
  // survive. The pair with an empty name is kept as "=x", the one with an empty value as "q=".
  EXPECT_EQ(url.str(), "https://example.test/s?q=a+b%2Bc%26d%3D%C3%A9%23%7E&=x&q=#top");
  EXPECT_EQ(Url::parse(url.str()).query_pairs(), pairs);
  // The name q occurs twice in the pairs, and the first one counts.
  EXPECT_EQ(url.query_value("q"), pairs[0].second);
  // An empty list of pairs removes the question mark too.
  EXPECT_EQ(url.with_query({}).without_fragment().str(), "https://example.test/s");
  // The byte FF is not valid UTF-8 and decodes to the replacement character. The empty piece
  // between the two ampersands yields no pair, and a name without "=" gets an empty value.
  EXPECT_EQ(form_decode("a=%FF&&b"), (QueryPairs{{"a", "\uFFFD"}, {"b", ""}}));
}

TEST(HostMatch, AcceptsOnlyHttpsOnTheHostOrItsSubdomains) {
  const std::pair<std::string_view, bool> cases[] = {
      {"https://example.test", true},
      {"https://IMG.Example.test/a", true},
      {"https://notexample.test/a", false},
      {"https://example.test.evil.test/", false},
      {"https://example.test@evil.test/", false},
      {"https://evil.test\\@example.test/", false},
      {"http://example.test/a", false},
      {"example.test", false},
  };
  for (const auto& [url, allowed] : cases)
    EXPECT_EQ(url_matches_https_host_suffixes(url, {"example.test"}), allowed) << url;
}

TEST(HostMatch, KnowsLoopbackFromItsLookAlikes) {
  for (const char* host : {"localhost", "127.8.0.1", "[::1]"}) EXPECT_TRUE(is_loopback_host(host)) << host;
  for (const char* host : {"localhost.evil.test", "127.0.0.1.evil.test", "128.0.0.1"})
    EXPECT_FALSE(is_loopback_host(host)) << host;
}

}  // namespace
}  // namespace vemra::test
