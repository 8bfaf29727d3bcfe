/*
 * Tests the HTML reader from three sides: selecting elements, writing the tree back, and coping
 * with extreme or broken markup. Small pages are compared with exact text, so implied end tags,
 * escaping and document order all matter. The large and the malformed pages check instead that the
 * work finishes, can be interrupted and does not crash.
 */
#include "formats/html/selector.h"
#include "support/expectations.h"
#include "support/media_samples.h"

namespace vemra::test {
namespace {

std::string repeated(std::string_view piece, int count) {
  std::string text;
  while (count-- > 0) text += piece;
  return text;
}

TEST(Html, SelectsAsABrowserDoes) {
  // The second P closes the first and the div closes the second, though no end tag is written. The
  // script is dropped on request, so its 4 is missing from the text, as is the comment's 5.
  const HtmlDocument page(R"(<main id=top><p class="a  b">1<b class=ab>2</b><P title="x, y">3<script>4</script><!--5-->
    <div><My-Card href="/x/stars"><i class=b>6</i></my-card></div></main><i>7</i>)",
                          {"script"});
  const struct {
    std::string_view selector, text;
  } cases[] = {
      {"p", "123"},
      {".a.b", "12"},
      {"p.ab", ""},
      {"#top div i", "6"},
      {"div main i", ""},
      {"i, b", "267"},
      {"[title='x, y']", "3"},
      {"[title='x']", ""},
      {"my-card[href$='/stars'], i.b", "6"},
      {"[href] .b", "6"},
      {"p > b", "2"},
      {"main > i", ""},
      {"main > div > my-card > i", "6"},
      {"main > div i", "6"},
      {"main div > i", ""},
  };
  // Matches come in document order whatever the order of the selectors, so "i, b" gives 2, 6 and
  // 7.
  for (const auto& [selector, text] : cases) EXPECT_EQ(selected_text(page.root(), selector), text) << selector;
  // The search covers only the div, but ancestors outside it still count for matching, so main is
  // found above it.
  EXPECT_EQ(selected_text(*select_first(page.root(), "div"), "main i"), "6");
  EXPECT_THAT(error_of([&] { select_all(page.root(), "p + b"); }), HasSubstr("unsupported selector"));
}

TEST(Html, WritesBackWhatItReadWithChangedAttributes) {
  HtmlDocument page("<p title='\"&lt;' hidden>a &amp; &lt;b&gt;<br><img src=x><em></em>\xff<li>");
  for (HtmlNode& node : page.nodes()) {
    node.remove_attributes({"src"});
    // The value holds a quote and angle brackets, which must be escaped or it would end the
    // attribute and open a script.
    if (node.tag == "img") node.set_attribute("alt", "\"><script>");
  }
  EXPECT_EQ(outer_html(*select_first(page.root(), "body")),
            R"(<body><p title="&quot;&lt;" hidden="">a &amp; &lt;b&gt;<br><img alt="&quot;&gt;&lt;script&gt;">)"
            "<em></em>\uFFFD</p><li></li></body>");
}

TEST(Html, ReadsAnyDepthOfNesting) {
  // At 20,000 levels, a parser or writer that recurses once per level could exhaust the stack.
  const HtmlDocument page(repeated("<span>", 20'000) + "deep");
  EXPECT_EQ(selected_text(page.root(), "body span"), "deep");
  EXPECT_THAT(outer_html(page.root()), EndsWith("</span></body></html>"));
}

TEST(Html, GivesWayWhenAPageWouldTakeForEver) {
  const std::string page = repeated("<div>", 800'000);
  expect_interruptible([&] { HtmlDocument{page}; });
}

TEST(Html, SurvivesMarkupThatTripsTheParser) {
  for (const std::string page : {"<table><svg><title><![CDATA[x]]>y<th><form></><odd-tag a='b'>",
                                 "<table><math><th><mo><select></table><template><tr></template>"}) {
    // The outcome is ignored, since either a tree or an error will do and only a crash or a hang
    // matters.
    error_of([&] { HtmlDocument{page}; });
    for_each_mutation(page,
                      [](const std::string& mutated) { error_of([&] { outer_html(HtmlDocument(mutated).root()); }); });
  }
}

}  // namespace
}  // namespace vemra::test
