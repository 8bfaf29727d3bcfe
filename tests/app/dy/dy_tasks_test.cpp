#include "agent/notes/note_archive.h"
#include "support/application/test_application.h"
#include "support/chromium.h"
#include "support/dy/douyin_site.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/front_end/hostile_checks.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "util/text.h"

namespace vemra::test {
namespace {

Reply browser_tool(std::string tool, Json args = Json::object()) {
  return call_site_skill("dy", std::move(tool), std::move(args));
}

// The site in the user's browser.
struct DouyinTasks : testing::Test {
  DouyinTasks() { set_env("VEMRA_CDP_WS", browser.websocket_url()); }

  static bool reaches(TestApplication& app, const Json& task, const char* status) {
    return eventually(
        [&] {
          return app.invoke("agent_task_get", {{"taskId", task["task_id"]}})["status"] == status;
        },
        180s);
  }

  TlsServer server;
  DouyinSite site{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
};

// Searches for coffee, reads two works with their comments, and answers.
std::vector<Reply> search_and_read(const DouyinWork& first, const DouyinWork& second, std::string answer) {
  return {
      call_tool("navigate_site", {{"url", "https://www.douyin.com/search/%E5%92%96%E5%95%A1?type=general"}}),
      browser_tool("videoCards", {{"limit", 30}}),
      call_tool("navigate_site", {{"url", first.url()}}),
      browser_tool("videoDetail"),
      browser_tool("comments", {{"limit", 5}}),
      call_tool("navigate_site", {{"url", second.url()}}),
      browser_tool("videoDetail"),
      browser_tool("comments", {{"limit", 5}}),
      say(std::move(answer)),
  };
}

TEST_F(DouyinTasks, ATaskReadsTheSiteThroughItsSkillAndArchivesWhatItRead) {
  const DouyinWork first = site.work(0);
  const DouyinWork second = site.work(1);
  model.script(search_and_read(first, second, "咖啡到处都是。"));
  TestApplication app;
  const Json task = app.invoke("agent_task_start", {{"task", "抖音上的咖啡视频讲什么？"}, {"sites", {"dy"}}});
  ASSERT_TRUE(reaches(app, task, "completed"));

  const std::vector<ModelCall> calls = model.calls();
  EXPECT_THAT(calls[0].tools, testing::Contains("wait_for_douyin_login"));
  EXPECT_THAT(calls[0].tools, testing::Contains("run_site_browser_tool"));
  EXPECT_THAT(calls[2].last_result(), HasSubstr("咖啡视频 "));
  EXPECT_THAT(calls[4].last_result(), HasSubstr(first.id));
  EXPECT_THAT(calls[5].last_result(), HasSubstr("第1条评论"));

  const std::string notes = to_json_text(Json(load_notes(text_at(task, "run_dir"))));
  EXPECT_THAT(notes, HasSubstr(first.id));
  EXPECT_THAT(notes, HasSubstr(second.id));
  EXPECT_THAT(notes, HasSubstr("第1条评论"));
  EXPECT_THAT(notes, Not(HasSubstr("直播")));
  // The works that were read are fetched for the post viewer.
  EXPECT_TRUE(eventually([&] {
    return std::ranges::any_of(fs::recursive_directory_iterator(text_at(task, "run_dir")),
                               [](const auto& entry) { return entry.path().extension() == ".mp4"; });
  }));
}

TEST_F(DouyinTasks, TheWindowShowsTheWorksThatATaskReadWithTheirCommentsAndPlaysOne) {
  const DouyinWork first = site.work(0);
  const DouyinWork second = site.work(1);
  model.script(search_and_read(first, second, "Coffee everywhere."));
  FrontEnd page;
  page.run(R"(localStorage.setItem("vemra-language", "en");)");
  page.invoke("cdp_connect");
  page.reload();
  page.pick_source("dy");
  page.ask("What do Douyin's coffee videos say?");
  page.await_status("completed");

  page.click(".social-materials__summary");
  page.wait_until("document.querySelectorAll('.social-materials .note-card').length >= 30", 60s);
  EXPECT_THAT(page.texts_of(".social-materials .note-card"), testing::Each(Not(HasSubstr("直播"))));
  const auto open = [&](const DouyinWork& work) {
    page.click(fmt::format(".note-card[data-note-open$='{}'] .note-card__title", work.id));
    page.await_text(".note-viewer .note-comment__text", "第1条评论");
  };
  constexpr char SHOWN_VIDEO[] = "document.querySelector('.note-gallery__frame:not([hidden]) video')";
  // Closed while its video still starts, the viewer leaves the window responsive.
  open(second);
  page.wait_until(fmt::format("{}?.src.startsWith('blob:')", SHOWN_VIDEO), 90s);
  page.press({TestWindow::ESCAPE});
  page.wait_until_gone(".note-viewer");
  // The viewer plays the work once its background download has arrived.
  open(first);
  page.wait_until(fmt::format("{}?.currentTime > 0", SHOWN_VIDEO), 90s);
  page.press({TestWindow::ESCAPE});
  page.wait_until_gone(".note-viewer");
}

TEST_F(DouyinTasks, AHostileWorkIsOnlyTextInTheTimelineTheAnswerAndTheViewer) {
  const HostilePost hostile;
  const DouyinWork work = site.plant(hostile);
  model.script({
      call_tool("navigate_site", {{"url", work.url()}}),
      browser_tool("videoDetail"),
      browser_tool("comments", {{"limit", 5}}),
      answer_quoting(hostile, "note:dy:" + work.id),
  });
  FrontEnd page;
  page.use_only("dy");
  page.ask("What do coffee people say?");
  page.await_status("completed");
  expect_hostile_post_inert(page, model, hostile);
}

}  // namespace
}  // namespace vemra::test
