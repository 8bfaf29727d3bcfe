/*
 * These tests run a whole agent task in the application: a scripted model asks for tools, the
 * tools work against the fixture site, and the results end up in the run's note archive. The site
 * and the model are served by one local TLS server, which the browser is pointed at too. The
 * checks look at the outside effects: which tools the model was offered, which headers the site
 * received and which files were written.
 */
#include "agent/notes/note_archive.h"
#include "config/settings.h"
#include "support/application/test_application.h"
#include "support/browser/browser_user.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/weixin/weixin_site.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// A task with WeChat among its sources, in the application, with the user's browser and a scripted model.
class WeixinTask : public testing::Test {
 protected:
  WeixinTask() {
    // The application is built only after the variable names this test's browser, which is why
    // `app_` is optional. As the last member it is also destroyed first, while the server and the
    // browser are still there.
    set_env("VEMRA_CDP_WS", chromium_.websocket_url());
    app_.emplace();
  }

  // Starts a task and polls its events until the latest one is a final kind, then returns the
  // task's record. If the task does not end in time, the check fails but the record is still
  // returned, which helps the caller's message.
  Json run(const Json& sites) {
    const std::string id = app_->invoke("agent_task_start", {{"task", "咖啡怎么做"}, {"sites", sites}})["task_id"];
    EXPECT_TRUE(eventually([&] {
      const Json events = app_->invoke("agent_task_events", {{"taskId", id}});
      return !events.empty() && is_one_of(text_at(events.back(), "kind"), {"completed", "failed", "cancelled"});
    }));
    return app_->invoke("agent_task_get", {{"taskId", id}});
  }

  TlsServer server_;
  WeixinSite site_{server_};
  ScriptedModel model_{server_};
  Chromium chromium_{{.server = &server_}};
  BrowserUser user_{chromium_.websocket_url()};
  std::optional<TestApplication> app_;
};

TEST_F(WeixinTask, SearchesAndReadsTwoArticlesIntoTheArchive) {
  // Each entry answers one turn of the model: a search, two reads and a closing text that becomes
  // the task's `final_text`. Asking for 12 results makes the search fetch two pages of ten.
  model_.script({call_tool("search_weixin_articles", {{"query", "咖啡"}, {"num", 12}}),
                 call_tool("read_weixin_article", {{"url", site_.link_of(0)}}),
                 call_tool("read_weixin_article", {{"url", site_.link_of(1)}}), say("两篇都读了。")});
  const Json task = run({"weixin"});
  EXPECT_EQ(task["status"], "completed") << task;
  EXPECT_EQ(task["final_text"], "两篇都读了。");

  const std::vector<std::string> tools = model_.calls().front().tools;
  EXPECT_THAT(tools, testing::IsSupersetOf({"search_weixin_articles", "read_weixin_article"}));
  EXPECT_TRUE(std::ranges::none_of(tools, [](const std::string& tool) { return tool.starts_with("web_"); }));

  const auto searches = site_.search_requests();
  ASSERT_EQ(searches.size(), 2);
  for (const Request& request : searches) {
    EXPECT_THAT(request.header("user-agent"), HasSubstr("Chrome/131.0.0.0"));
    EXPECT_EQ(request.header("cookie"), "");
  }
  const auto links = site_.link_requests();
  ASSERT_EQ(links.size(), 2);
  // Searches go out without cookies, but opening a result link carries the cookie the search was
  // given, and names the search page as its referer. Both links are on page 1, hence the first
  // search's address.
  for (const Request& link : links) {
    EXPECT_THAT(link.header("cookie"), HasSubstr("SNUID=S1"));
    EXPECT_EQ(link.header("referer"), searches.front().url);
  }

  const Path run_dir = text_at(task, "run_dir");
  // Pictures are downloaded in the background and may finish after the task does, so the notes are
  // read again until their media are ready.
  ASSERT_TRUE(eventually([&] {
    const Json::array_t notes = load_notes(run_dir);
    return notes.size() == 2 && std::ranges::all_of(notes, [](const Json& note) {
             return std::ranges::all_of(note["media"],
                                        [](const Json& item) { return item["download_state"] == "ready"; });
           });
  }));
  for (const Json& note : load_notes(run_dir)) {
    EXPECT_TRUE(fs::exists(Path(text_at(note["media"][0], "src"))));
    EXPECT_TRUE(fs::exists(Path(text_at(note["author"], "avatar"))));
    EXPECT_THAT(text_at(note["media"][0], "src"), StartsWith((run_dir / "site_media/weixin").native()));
  }
  for (const Request& picture : site_.picture_requests())
    EXPECT_EQ(picture.header("referer"), "https://mp.weixin.qq.com/");
}

TEST_F(WeixinTask, AutoOffersTheWeixinToolsAndNoWebTool) {
  // One closing text is enough, because only the list of tools sent with the first model call
  // matters here.
  model_.script({say("好。")});
  run({"auto"});
  const std::vector<std::string> tools = model_.calls().front().tools;
  EXPECT_THAT(tools, testing::IsSupersetOf({"search_weixin_articles", "read_weixin_article"}));
  EXPECT_TRUE(std::ranges::none_of(tools, [](const std::string& tool) { return tool.starts_with("web_"); }));
}

}  // namespace
}  // namespace vemra::test
