/*
 * Runs the browser_script tool against an imitation of the xhs site in a real tab. The tool
 * executes a caller's JavaScript and can save it as a local replacement for a builtin tool that
 * fails. with_browser_script wraps the builtin tools: a failure that a script may repair carries a
 * recovery directive, save_as validates and stores the script, and later calls of that tool are
 * answered by it. The fixture's store reads the same directory, so tests can see and alter what
 * the tool has saved.
 */
#include "config/paths.h"
#include "sites/browser_script/overrides/registry.h"
#include "sites/browser_script/tool_set.h"
#include "sites/common/results.h"
#include "sites/xhs/adapter.h"
#include "sites/xhs/entities/addresses.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/xhs/xhs_site.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

using namespace browser_script;

// The least that passes validation for query_: the query is echoed and one complete note is given,
// as num_notes asks. An empty notes list is refused.
constexpr const char* REPAIR =
    "return {ok: true, query: input.query, notes: [{ok: true, note_id: 'n', url: 'u', title: 't'}]}";

// The failure reason is taken from the input, so a test can choose it; without one it is
// search_failed.
Tool failing_tool(std::string name) {
  return {.name = std::move(name), .call = [](const Json& input, const ToolContext&) {
            return json_result({{"ok", false}, {"reason", input.value("reason", "search_failed")}});
          }};
}

TEST(RepairDirective, IsWithheldFromGatesAndFromComments) {
  const Tools tools = with_browser_script("xhs", nullptr, {}, {failing_tool("search"), failing_tool("comment")});
  const ToolContext context("run", home() / "run");
  // The same tool does get a directive for search_failed, so it is the reason login_required that
  // withholds it here.
  EXPECT_THAT(tools[0].call({{"reason", "login_required"}}, context).flat_text(), Not(HasSubstr("recovery")));
  EXPECT_THAT(tools[1].call(Json::object(), context).flat_text(), Not(HasSubstr("recovery")));
  // The script tool comes after the wrapped ones and names only search as repairable, although
  // comment was passed in too.
  EXPECT_THAT(tools[2].description, HasSubstr("for one of: search. Persistent results"));
}

class BrowserScript : public testing::Test {
 protected:
  BrowserScript() { tab_.page()->navigate(xhs::xhs_home_url()); }

  // The tool is looked up on each call because some tests replace tools_ halfway.
  Json call(std::string_view name, const Json& input) {
    return parse_json(find_tool(tools_, name)->call(input, context_).flat_text());
  }
  Json run(std::string_view script, int timeout_ms = 60'000) {
    return call("browser_script", {{"script", script}, {"timeout_ms", timeout_ms}});
  }
  Json save(std::string_view script) {
    return call("browser_script", {{"script", script}, {"input", query_}, {"save_as", {{"tool", "search"}}}});
  }
  // A page that is not drawn yet counts as blocked, and gets no repair.
  void reload_with(const XhsSwitches& switches) {
    site_.set(switches);
    tab_.page()->navigate(xhs::xhs_home_url());
    // Waiting for a first child of the feed, and not just for the container, makes sure that the
    // cards are drawn.
    run("await vemra.waitFor(() => !!document.querySelector('.feeds-container > *')); return 1");
  }
  // Asks the browser itself over CDP, so a tab that a script run left behind is counted as well.
  size_t tab_count() const {
    const Json targets = tab_.page()->connection().client->execute("Target.getTargets");
    return std::ranges::count(array_at(targets, "targetInfos"), "page",
                              [](const Json& target) { return text_at(target, "type"); });
  }

  // The order of the members matters: site and tab are built on the server, and the tools on the
  // tab's page.
  TlsServer server_;
  XhsSite site_{server_};
  TestTab tab_{server_};
  ToolContext context_{"run", home() / "run"};
  // The empty Blocker means that no page counts as blocked, so failures of search remain open to
  // repair.
  Tools tools_ = with_browser_script("xhs", tab_.page(), [](auto&) { return Blocker(); }, {failing_tool("search")});
  const Json query_ = {{"query", "咖啡"}, {"num_notes", 1}, {"num_comments", 0}};
  const LocalToolOverrideRegistry store_{vemra_home_dir() / "tool-overrides", "xhs", "search"};
};

TEST_F(BrowserScript, DrivesTheTabAcrossNavigations) {
  // Each navigation replaces the document, and the helpers must still work after twenty of them.
  // Typing replaces the old text, so only the second word is left. The closing line comment would
  // swallow code that the tool appended on the same line.
  const Json answer = run(R"js(
    const { url } = await vemra.pageInfo();
    for (let i = 0; i < 20; ++i) await vemra.navigate(`${url}?round=${i}`);
    await vemra.waitFor(() => !!document.querySelector(".composer textarea"));
    await vemra.type(".composer textarea", "old");
    await vemra.type(".composer textarea", "咖啡");
    return vemra.evaluate(() => document.querySelector(".composer textarea").value) // ends in a comment)js");
  EXPECT_EQ(member(answer, "result"), "咖啡") << answer;
}

TEST_F(BrowserScript, FailsClearlyAndLeavesTheBrowserUsable) {
  const size_t tabs = tab_count();
  // The first loop hangs the script itself and the second hangs the page. The repeated string of
  // 5,000,000 characters is above the limit of 4,194,304 bytes.
  const struct {
    const char *script, *error;
    int timeout_ms = 60'000;
  } cases[] = {
      {"for (;;);", "browser script timed out after 1000ms", 1000},
      {"await vemra.evaluate('for (;;);')", "browser script timed out after 1000ms", 1000},
      {"return 'x'.repeat(5e6)", "browser script result exceeds 4194304 bytes"},
      {"return (", "SyntaxError"},
      {"await vemra.navigate('https://example.test/')", "must stay on the configured xhs site"},
  };
  for (const auto& [script, error, timeout_ms] : cases) {
    EXPECT_THAT(text_at(run(script, timeout_ms), "error"), HasSubstr(error)) << script;
    // After each failure the next script must run at once, in a tab that is still on the site.
    EXPECT_EQ(run("return vemra.evaluate(() => location.host)")["result"], "www.xiaohongshu.com") << script;
  }
  // Here the call is abandoned from outside after one second, long before its own timeout of 60
  // seconds. The tab count must still return to what it was.
  EXPECT_FALSE(try_within(1s, [&] { run("for (;;);"); }));
  EXPECT_TRUE(eventually([&] { return tab_count() == tabs; }));
}

TEST_F(BrowserScript, EveryWayOffTheSiteIsUndone) {
  server_.serve("example.test", [](const Request&, Response& response) { response.send_html("elsewhere"); });
  server_.serve("go.xiaohongshu.com",
                [](const Request&, Response& response) { response.redirect("https://example.test/"); });
  // The three ways are an assignment to location, an address on the site's own domain that
  // redirects elsewhere, and a click on a foreign link.
  for (const std::string way : {
           "await vemra.evaluate(() => (location = 'https://example.test/'));",
           "await vemra.navigate('https://go.xiaohongshu.com/');",
           R"js(await vemra.evaluate(() => (document.body.innerHTML = '<a href="https://example.test/">away</a>'));
                await vemra.click('a');)js",
       }) {
    // The wait gives the page time to leave. The script itself ends normally with 1, yet the
    // answer is the error.
    EXPECT_THAT(text_at(run(way + "await vemra.wait(2000); return 1"), "error"),
                HasSubstr("restored the original page: https://example.test/"))
        << way;
    EXPECT_EQ(run("return vemra.evaluate(() => location.host)")["result"], "www.xiaohongshu.com") << way;
  }
}

TEST_F(BrowserScript, ARepairAnswersUntilItIsTamperedWith) {
  EXPECT_EQ(call("search", query_)["recovery"]["action"], "browser_script");
  EXPECT_EQ(save("return {ok: true, query: input.query, notes: []}")["reason"], "script_validation_failed");
  // A script that fails validation is not stored, so the builtin stays in charge.
  EXPECT_FALSE(store_.active_script());

  const std::string path = save(REPAIR)["saved"]["path"];
  EXPECT_EQ(call("search", query_)["_vemra_local_override"]["path"], path);

  // One added space is enough to break the stored hash. The call then reports the mismatch; it
  // neither runs the changed script nor quietly falls back to the builtin.
  append_to_file(path, " ");
  EXPECT_THAT(text_at(call("search", query_), "error"), HasSubstr("hash mismatch"));
}

TEST_F(BrowserScript, ARepairOutlastsItsToolSetUntilTheBuiltinOfANewerVersionWorks) {
  reload_with({.redesigned_cards = true});
  // The real xhs tools take the place of the stub, and their search fails because the cards are
  // drawn differently.
  tools_ = xhs::native_adapter().tools(tab_.page(), nullptr);
  const Json failure = call("search", query_);
  EXPECT_EQ(member(failure, "recovery").value("action", ""), "browser_script") << failure;
  const Json saved = save(R"js(
    await vemra.navigate("https://www.xiaohongshu.com/explore");
    await vemra.waitFor(() => !!document.querySelector(".tile"));
    await vemra.scroll(200);
    await vemra.press("Escape");
    const note = await vemra.evaluate(() => {
      const tile = document.querySelector(".tile");
      return {ok: true, note_id: tile.dataset.key, url: `${location}/${tile.dataset.key}`, title: tile.textContent};
    });
    return {ok: true, query: input.query, notes: [note]})js");
  ASSERT_TRUE(is_true_at(saved, "ok")) << saved;

  // A newly built tool set has to find the repair on disk, since nothing is carried over in
  // memory.
  tools_ = xhs::native_adapter().tools(tab_.page(), nullptr);
  EXPECT_EQ(call("search", query_)["notes"][0]["note_id"], site_.note(0).id);

  reload_with({});
  const Path manifest = store_.active_script().value().manifest_path;
  Json record = read_json_file(manifest);
  // Makes the repair look validated under an older version, which gives the builtin another try on
  // the restored page. It works, so the answer carries no override mark and the repair is no
  // longer active.
  record["validated_with_version"] = "0.0.1";
  write_json_atomic(manifest, record);

  const Json answer = call("search", query_);
  EXPECT_FALSE(answer.contains("_vemra_local_override"));
  EXPECT_FALSE(store_.active_script()) << answer;
}

}  // namespace
}  // namespace vemra::test
