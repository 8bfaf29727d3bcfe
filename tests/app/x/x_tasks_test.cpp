// A task's run with X among its sources, in the user's browser and the real window.
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/front_end/hostile_checks.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/x/x_site.h"

namespace vemra::test {
namespace {

using testing::Contains;
using testing::Not;

// The same search that the script then asks of `searchState`: the query `brew` with the filter
// `latest`, which the address writes as `f=live`.
const std::string SEARCH = "https://x.com/search?q=brew&src=typed_query&f=live";

// The site, the model and the browser share one server, which is declared first because the others
// are built on it and must be gone before it is.
struct XTasks : testing::Test {
  // Set before a test opens its window, so that the program connects to this browser.
  XTasks() { set_env("VEMRA_CDP_WS", browser.websocket_url()); }

  // Call this before asking anything. The page takes up the stored language and sources when it
  // loads, hence the reload at the end.
  static void choose_x(FrontEnd& page) {
    page.run(
        R"(localStorage.setItem("vemra-language", "en"); localStorage.setItem("vemra-research-sources", '["x"]');)");
    page.invoke("cdp_connect");
    page.reload();
  }

  TlsServer server;
  XSite site{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
};

TEST_F(XTasks, TheWindowShowsThePostsOfASearchReadThroughTheSkill) {
  const std::string first = site.content().posts[0].id;
  // The model plays these replies in order, one for each of its calls. The last cites the first
  // post as `note:x:` and its id, which the window must turn into a citation that can be opened.
  model.script({call_tool("navigate_site", {{"url", SEARCH}}),
                call_site_skill("x", "searchState", {{"query", "brew"}, {"filter", "latest"}}),
                call_site_skill("x", "searchResults", {{"limit", 30}}),
                say(fmt::format("Thirty posts, such as [the first](note:x:{}).", first))});
  FrontEnd page;
  choose_x(page);
  page.ask("brew notes");
  page.await_status("completed");
  // Looks at the tools offered in the model's first call, before any of them has run.
  EXPECT_THAT(model.calls().at(0).tools, Contains("wait_for_x_login"));
  // A task reaches X's writes through no tool of its own.
  for (const std::string_view write : {"like", "post", "reply", "follow"})
    EXPECT_THAT(model.calls().at(0).tools, Not(Contains(write)));

  page.click(".social-materials__summary");
  // The count equals the `limit` of 30 passed to `searchResults`, so a lost or doubled post fails
  // here.
  page.wait_until("document.querySelectorAll('.social-materials .note-card').length === 30", 60s);
  page.click(fmt::format(".note-card[data-note-open='x:{}'] .note-card__title", first));
  page.await_text(".note-view__content", "Brew note 1: a washed coffee,\nbright and sweet.");
  // Exactly one picture, so the gallery neither drops the post's image nor shows it twice.
  EXPECT_EQ(page.count(".note-gallery .note-media[data-kind='image']"), 1u);
  page.press({TestWindow::ESCAPE});
  page.wait_until_gone(".note-viewer");
  // Looked for after the viewer has closed, in the answer itself: the citation carries the same id
  // as the card.
  page.wait_for(fmt::format(".conv-answer [data-note-cite='x:{}']", first));
}

TEST_F(XTasks, AHostilePostIsOnlyTextInTheTimelineTheAnswerAndTheViewer) {
  const HostilePost hostile;
  XPost post;
  // The post is created inside the edit of the site's content and copied out, because its id is
  // needed for the address and the citation below.
  site.edit([&](XContent& content) { post = add_hostile_post(content, hostile); });
  const auto skill = [](std::string tool, Json args) { return call_site_skill("x", std::move(tool), std::move(args)); };
  // Brings the hostile text in by both routes, the post's detail and its comments, and then has
  // the answer quote it, so that it reaches the timeline, the viewer and the answer.
  model.script({call_tool("navigate_site", {{"url", fmt::format("https://x.com/mallory/status/{}", post.id)}}),
                skill("postDetail", Json::object()), skill("comments", {{"limit", 10}}),
                answer_quoting(hostile, "note:x:" + post.id)});
  FrontEnd page;
  choose_x(page);
  page.ask("What does mallory say about beans?");
  page.await_status("completed");
  expect_hostile_post_inert(page, model, hostile);

  // A reply puts none of the post among the user's words, and the window, started again, replays both runs from their
  // records.
  model.script({say("Nothing more.")});
  // The follow-up adds a second run to the same task, which the checks after the restart then
  // cover as well.
  page.reply("Anything else?");
  page.await_text(".conv-answer", "Nothing more.");
  // From here on the page shows what was recorded, not live events, so the hostile text has to be
  // harmless on that path too.
  page.restart();
  page.open_newest_task();
  expect_hostile_post_inert(page, model, hostile);
}

}  // namespace
}  // namespace vemra::test
