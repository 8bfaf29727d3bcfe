/*
 * This test plays the model's part in a real tab: it navigates, then runs the site skill's page
 * callables through the generic browser tool, first on a results page and then on an article. The
 * tools share the run context of `calls_`, so the note that comes from reading the article lands
 * in that run's directory. The author picture and media are fetched in the background, which is
 * why the end of the test polls.
 */
#include "async/sleep.h"
#include "sites/common/skills/learning_tools.h"
#include "tool_fixture.h"

namespace vemra::test {
namespace {

class WeixinSkill : public WeixinReading {
 protected:
  Json call(std::string_view name, const Json& input) {
    const Tool& tool = *find_tool(tools_, name);
    return parse_json(tool.call(input, calls_.context_).flat_text());
  }
  Json page_tool(std::string_view callable, Json args = Json::object()) {
    return call("run_site_browser_tool", {{"site_id", "weixin"}, {"tool_name", callable}, {"args", std::move(args)}});
  }

  Tools tools_ = scoped_site_learning_tools(tab_.page(), {"weixin"});
};

TEST_F(WeixinSkill, TheModelSearchesAndReadsThroughThePageCallables) {
  call("navigate_site", {{"url", "https://weixin.sogou.com/weixin?type=2&query=%E5%92%96%E5%95%A1&page=1"}});
  EXPECT_EQ(page_tool("searchState", {{"query", "咖啡"}, {"page", 1}}), Json({{"ok", true}}));
  EXPECT_EQ(page_tool("searchState", {{"query", "茶"}})["reason"], "query_mismatch");
  // The limit may exceed what the page holds: 25 are asked for and the page's ten come back.
  const Json results = page_tool("searchResults", {{"limit", 25}});
  EXPECT_EQ(results["query"], "咖啡");
  EXPECT_EQ(results["has_more"], true);
  ASSERT_EQ(results["results"].size(), 10);
  EXPECT_EQ(results["results"][2]["url"], site_.link_of(2));
  EXPECT_EQ(results["results"][2]["author"], site_.article(2).account);

  call("navigate_site", {{"url", site_.article_url(2)}});
  Json state;
  // The article may still be loading after navigation. The null `state` makes the first round run,
  // and the loop gives up after 20 polls with 200 ms between them, about four seconds plus the
  // calls themselves.
  for (int polls = 0; polls < 20 && state["ok"] != true; ++polls) {
    state = page_tool("articleState");
    if (state["ok"] != true) sleep_for(200ms);
  }
  ASSERT_EQ(state["ok"], true) << state;
  const Json article = page_tool("articleDetail");
  EXPECT_EQ(article["title"], site_.article(2).title);
  EXPECT_EQ(article["blocks"][1], Json({{"type", "image"}, {"image_index", 0}}));

  // No tool was told to save anything, so this one note is a side effect of reading the article.
  const Json::array_t notes = load_notes(calls_.context_.run_dir);
  ASSERT_EQ(notes.size(), 1);
  const std::string note_id = notes[0]["note_id"];
  EXPECT_TRUE(eventually([&] {
    const Json record = calls_.context_.notes().recorded_note(note_id);
    return record["media"][0]["download_state"] == "ready" && member(record, "author", "download_state") == "ready";
  }));
}

}  // namespace
}  // namespace vemra::test
