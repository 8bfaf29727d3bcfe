// A task's run with WeChat among its sources, in the user's browser and the real window.
#include "agent/notes/note_archive.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/front_end/hostile_checks.h"
#include "support/front_end/killed_download.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/weixin/weixin_site.h"
#include "util/text.h"

namespace vemra::test {
namespace {

struct WeixinTasks : testing::Test {
  WeixinTasks() { set_env("VEMRA_CDP_WS", browser.websocket_url()); }

  // For `Reply::after`. It must outlive the model, whose handlers may still wait on it when a test fails early.
  OneShot<> answer;
  TlsServer server;
  WeixinSite site{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
};

// The viewer's expression that holds once the article's body, its pictures and its avatar have loaded, from the
// program's own files. The pictures load lazily, as they come into view.
std::string shown_whole(const SiteArticle& article) {
  return fmt::format(R"((() => {{
    const view = document.querySelector(".note-viewer");
    const pictures = [...(view?.querySelectorAll(".note-article-content img") ?? [])];
    const avatar = view?.querySelector(".note-view__avatar img");
    pictures.find((picture) => !picture.complete)?.scrollIntoView();
    return view?.querySelector(".note-article-content p")?.textContent === {} && pictures.length > 0 &&
      [...pictures, avatar].every((picture) => picture?.complete && picture.naturalWidth > 0 &&
                                               !/^https?:/.test(picture.getAttribute("src")));
  }})())",
                     to_json_text(Json(article.paragraphs.front())));
}

TEST_F(WeixinTasks, TheWindowShowsTheArticlesThatATaskReadWithTheirPicturesFromItsOwnFiles) {
  model.script({call_tool("search_weixin_articles", {{"query", "咖啡"}, {"num", 12}}),
                call_tool("read_weixin_article", {{"url", site.link_of(0)}}),
                call_tool("read_weixin_article", {{"url", site.link_of(1)}}), say("Two articles read.")});
  FrontEnd page;
  page.run(R"(localStorage.setItem("vemra-language", "en");)");
  page.invoke("cdp_connect");
  page.reload();
  page.pick_source("weixin");
  page.ask("How is coffee made?");
  page.await_status("completed");

  const std::vector<std::string> tools = model.calls().front().tools;
  EXPECT_THAT(tools, testing::IsSupersetOf({"search_weixin_articles", "read_weixin_article"}));
  EXPECT_TRUE(std::ranges::none_of(tools, [](const std::string& tool) { return tool.starts_with("web_"); }));

  page.click(".social-materials__summary");
  page.wait_until("document.querySelectorAll('.social-materials [data-note-open]').length === 2", 60s);
  for (const size_t index : {0, 1}) {
    const SiteArticle article = site.article(index);
    page.click(fmt::format(".social-materials [data-note-open]:nth-child({})", index + 1));
    page.await_text(".note-viewer h1", article.title);
    page.wait_until(shown_whole(article), 60s);
    page.press({TestWindow::ESCAPE});
    page.wait_until_gone(".note-viewer");
  }
  for (const Request& picture : site.picture_requests())
    EXPECT_EQ(picture.header("referer"), "https://mp.weixin.qq.com/");

  const Path media = page.run_dir() / "site_media/weixin";
  for (const Json& note : load_notes(page.run_dir())) {
    for (const Json& item : note["media"]) {
      if (item["download_state"] != "ready") continue;
      EXPECT_THAT(text_at(item, "src"), StartsWith(media.native()));
      EXPECT_TRUE(fs::exists(text_at(item, "src"))) << item;
    }
  }
}

// Its pictures are fetched after the article is read, so a kill finds the task either still at work or completed.
TEST_F(WeixinTasks, APictureThatAKillCutShortShowsAsUnavailableAtTheNextStartAndLeavesNoPartialFile) {
  site.set({.picture_faults = {{site.article(0).pictures[0], PictureFault::Stalls}}});
  for (const KillMoment& moment : KILL_MOMENTS) {
    SCOPED_TRACE(moment.request);
    const Reply reply = say("An article.");
    model.script_for(moment.request, {call_tool("search_weixin_articles", {{"query", "咖啡"}, {"num", 10}}),
                                      call_tool("read_weixin_article", {{"url", site.link_of(0)}}),
                                      moment.completes ? reply : reply.after(answer)});
    FrontEnd page;
    page.use_only("weixin");
    std::string note_id;
    const Path run_dir = kill_midway_through_a_download(page, moment, answer, 60s, [&](const Path& loading) {
      const Json article = load_notes(loading)[0];
      EXPECT_EQ(article["media"][0]["download_state"], "loading");
      note_id = text_at(article, "note_id");
    });
    // Nothing fetches the pictures any more, so none is shown as on its way.
    page.open_post(note_id);
    page.wait_for(".note-article-image figcaption");
    EXPECT_THAT(page.texts_of(".note-article-image figcaption"),
                testing::Each(testing::Eq("this image is unavailable.")));
    expect_no_download_left_behind(run_dir);
  }
}

TEST_F(WeixinTasks, AHostileArticleIsOnlyTextInTheTimelineTheAnswerAndTheViewer) {
  const HostilePost hostile;
  site.plant(hostile);
  model.script({call_tool("search_weixin_articles", {{"query", "咖啡"}, {"num", 10}}),
                call_tool("read_weixin_article", {{"url", site.link_of(0)}}),
                answer_quoting(hostile, site.article_url(0))});
  FrontEnd page;
  page.use_only("weixin");
  page.ask("How is coffee made?");
  page.await_status("completed");
  expect_hostile_post_inert(page, model, hostile, {.comments = false});
}

}  // namespace
}  // namespace vemra::test
