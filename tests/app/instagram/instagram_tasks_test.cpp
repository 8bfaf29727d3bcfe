// A task's run with Instagram among its sources, in the user's browser and the real window.
#include "agent/notes/note_archive.h"
#include "support/application/test_application.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/front_end/hostile_checks.h"
#include "support/instagram/instagram_site.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

struct InstagramTasks : testing::Test {
  // Starts a task, waits up to 120 seconds for it to complete and returns its events. A timeout is
  // recorded with EXPECT, since ASSERT cannot be used in a function that returns a value, and the
  // events are returned even then.
  Json run_task(const std::vector<std::string>& sites) {
    const Json task = app.invoke("agent_task_start", {{"task", "a question"}, {"sites", sites}});
    EXPECT_TRUE(eventually(
        [&] {
          return app.invoke("agent_task_get", {{"taskId", task["task_id"]}})["status"] == "completed";
        },
        120s));
    return app.invoke("agent_task_events", {{"taskId", task["task_id"]}});
  }

  // Keeps the order of the events, and gives an empty list when none is of this kind.
  static std::vector<std::string> texts_of(const Json& events, std::string_view kind) {
    std::vector<std::string> texts;
    for (const Json& record : events) {
      if (record["kind"] == kind) texts.push_back(text_at(record, "text"));
    }
    return texts;
  }

  TlsServer server;
  InstagramSite site{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
  // Members are built in this order, so the browser's address is in the environment before the
  // application starts and reads it.
  const EnvSetting browser_address{"VEMRA_CDP_WS", browser.websocket_url()};
  TestApplication app;
};

TEST_F(InstagramTasks, ASignedOutTabIsLeftOnTheLoginFormAndTheUserIsAskedToSignIn) {
  site.set({.signed_in = false});
  model.script({say("done")});
  const Json events = run_task({"instagram"});
  EXPECT_THAT(texts_of(events, "assistant"), Contains("instagram_login_required"));
  // `at` throws when the model was never called, so a task that ended early fails here and not on
  // a stray read.
  const ModelCall call = model.calls().at(0);
  EXPECT_THAT(call.system, HasSubstr("## Instagram sign-in\nInstagram is signed out in the connected Chrome"));
  EXPECT_THAT(call.tools, Contains("wait_for_instagram_login"));
  EXPECT_THAT(call.tools, Contains("run_site_browser_tool"));
  // The tools for signing in and reading are offered, but none for writing a comment.
  EXPECT_THAT(call.tools, Not(Contains("comment")));
}

TEST_F(InstagramTasks, ASignedInTabIsSaidToBeSoAndWhatTheSkillReadsIsArchived) {
  const auto skill = [](std::string tool, Json args) {
    return call_site_skill("instagram", std::move(tool), std::move(args));
  };
  // A search, a look at its state and results, then one post with its details and comments. Each
  // reply answers one call to the model, so the order is also the order in which the tools run.
  model.script({call_tool("navigate_site", {{"url", "https://www.instagram.com/explore/search/keyword/?q=coffee"}}),
                skill("searchState", {{"query", "coffee"}}), skill("searchResults", {{"limit", 30}}),
                call_tool("navigate_site", {{"url", site.post(1).url()}}), skill("postDetail", Json::object()),
                skill("comments", {{"limit", 20}}), say("done")});
  // Started here and not with `run_task`, because the task's id is needed afterwards to find its
  // folder.
  const Json task = app.invoke("agent_task_start", {{"task", "a question"}, {"sites", {"instagram"}}});
  ASSERT_TRUE(eventually(
      [&] {
        return app.invoke("agent_task_get", {{"taskId", task["task_id"]}})["status"] == "completed";
      },
      120s));
  EXPECT_THAT(model.calls().at(0).system, HasSubstr("A fresh check just now shows Instagram is already signed in."));
  // The first call leads to the navigation and the second to `searchState`, so the third, at index
  // 2, is the one that brings its result back.
  EXPECT_THAT(model.calls().at(2).last_result(), HasSubstr("\"valid_route\": true"));

  const Path run_dir = text_at(app.invoke("agent_task_get", {{"taskId", task["task_id"]}}), "run_dir");
  const Json::array_t notes = load_notes(run_dir);
  // The search results were read with a limit of 30, and the notes from them must have been
  // archived, not just the post that was opened.
  EXPECT_GE(notes.size(), 30u);
  // Compared by the end of the id, because the shortcode has the site's name before it there.
  const auto reel = std::ranges::find_if(
      notes, [&](const Json& note) { return text_at(note, "note_id").ends_with(site.post(1).shortcode); });
  // ASSERT, because the next line reads through the iterator, which must not be the end.
  ASSERT_NE(reel, notes.end());
  // 14 comments are fewer than the 20 asked for, so the limit did not cut the list.
  EXPECT_EQ(array_at(*reel, "comments").size(), 14u) << *reel;
}

// The same site, seen through the real window, which runs the program itself.
struct InstagramWindow : testing::Test {
  // The window is not a member: each test opens it in its body, after the browser's address has
  // been put in the environment.
  InstagramWindow() { set_env("VEMRA_CDP_WS", browser.websocket_url()); }

  TlsServer server;
  InstagramSite site{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
};

TEST_F(InstagramWindow, TheWindowShowsThePostsThatTheSkillReadAndPlaysTheReelOnceItHasArrived) {
  const InstagramPost photo = site.post(0);
  const InstagramPost reel = site.post(1);
  const auto skill = [](std::string tool, Json args) {
    return call_site_skill("instagram", std::move(tool), std::move(args));
  };
  // Built in a loop, since both posts are read in the same way: 3 steps for the search, 3 for each
  // post and the answer, 10 in all.
  std::vector<Reply> steps = {
      call_tool("navigate_site", {{"url", "https://www.instagram.com/explore/search/keyword/?q=coffee"}}),
      skill("searchState", {{"query", "coffee"}}), skill("searchResults", {{"limit", 30}})};
  for (const InstagramPost& post : {photo, reel}) {
    steps.push_back(call_tool("navigate_site", {{"url", post.url()}}));
    steps.push_back(skill("postDetail", Json::object()));
    steps.push_back(skill("comments", {{"limit", 20}}));
  }
  steps.push_back(say("Coffee mornings."));
  model.script(std::move(steps));
  FrontEnd page;
  // The language and the browser connection are in place before the reload, so the page starts
  // with both.
  page.run(R"(localStorage.setItem("vemra-language", "en");)");
  page.invoke("cdp_connect");
  page.reload();
  page.pick_source("instagram");
  page.wait_for("#composer-sources-toggle [data-platform=instagram]");
  page.ask("What do people say about coffee on Instagram?");
  page.await_status("completed");
  EXPECT_THAT(model.calls().at(0).tools, Contains("wait_for_instagram_login"));

  page.click(".social-materials__summary");
  // The cards come from the search results as well as from the two opened posts, which is why
  // there are at least 30.
  page.wait_until("document.querySelectorAll('.social-materials .note-card').length >= 30", 60s);
  // The selector names the site and the shortcode, the same id under which the note is opened.
  const auto card = [](const InstagramPost& post) {
    return fmt::format(".note-card[data-note-open='instagram:{}']", post.shortcode);
  };
  page.click(card(photo) + " .note-card__title");
  page.await_text(".note-view__content", photo.caption);
  page.await_text(".note-comment__text", photo.comments[0].text);
  // `await_text` has already found the comment; this compares the whole text, so anything extra
  // fails.
  EXPECT_EQ(page.text_of(".note-comment__text"), photo.comments[0].text) << "without the row's Reply line";
  // The window loads pictures from the site's own hosts, which no test can serve it, so only the kind of each is seen.
  // A photo is no Reel, whatever videos the page fetched meanwhile.
  EXPECT_EQ(page.evaluate("document.querySelector('.note-gallery__frame .note-media').dataset.kind"), "image");
  EXPECT_EQ(page.count(".note-gallery video"), 0u);
  // The first viewer must be gone before the next card is clicked, or the waits below could match
  // what it still shows.
  page.press({TestWindow::ESCAPE});
  page.wait_until_gone(".note-viewer");

  page.click(card(reel) + " .note-card__title");
  page.await_text(".note-view__content", reel.caption);
  page.await_text(".note-comment__text", reel.comments[0].text);
  // Only the frame that is in view counts, and the `blob:` address means that the page plays data
  // it already holds rather than a file from the site.
  const std::string player = ".note-gallery__frame:not([hidden]) video[src^='blob:']";
  page.wait_until(fmt::format("document.querySelector(\"{}\") !== null", player), 90s);
  // The viewer starts it by itself, even where the preview that the click passed over on the card starts late.
  page.wait_until(fmt::format("document.querySelector(\"{}\").currentTime > 0", player));
}

TEST_F(InstagramWindow, AHostilePostIsOnlyTextInTheTimelineTheAnswerAndTheViewer) {
  const HostilePost hostile;
  // Adds a post with the hostile text to the site before the window opens, so the skill reads it
  // like any other.
  const InstagramPost post = site.plant(hostile);
  const auto skill = [](std::string tool, Json args) {
    return call_site_skill("instagram", std::move(tool), std::move(args));
  };
  // The model quotes the post and cites it, so the same text goes through the timeline, the answer
  // and the viewer.
  model.script({call_tool("navigate_site", {{"url", post.url()}}), skill("postDetail", Json::object()),
                skill("comments", {{"limit", 20}}), answer_quoting(hostile, "note:instagram:" + post.shortcode)});
  FrontEnd page;
  page.use_only("instagram");
  page.ask("What do people say about these beans?");
  page.await_status("completed");
  expect_hostile_post_inert(page, model, hostile, {.author = false});
}

TEST_F(InstagramTasks, ACancelDuringTheProbeEndsTheTaskAtOnce) {
  site.set({.signed_in = false});
  model.script({say("done")});
  // Signed out, the probe reads the login form for six seconds of the program's clock before it believes it. At a
  // tenth of real speed that is a minute, which no busy machine's unwinding of a cancelled run comes near, while a run
  // that waited for the probe would still take those six seconds.
  Clock::set_speed(0.1);
  const Json task = app.invoke("agent_task_start", {{"task", "a question"}, {"sites", {"instagram"}}});
  // A first request to the site shows that the probe is under way, so the cancel really falls into
  // it.
  ASSERT_TRUE(eventually([&] { return !server.requests("www.instagram.com").empty(); }, 60s));
  const Instant cancelled = Clock::now();
  app.invoke("agent_task_cancel", {{"taskId", task["task_id"]}});
  // The last record goes out once the run itself has unwound.
  EXPECT_TRUE(eventually(
      [&] {
        const Json events = app.invoke("agent_task_events", {{"taskId", task["task_id"]}});
        return !events.empty() && events.back()["kind"] == "cancelled";
      },
      60s));
  // Measured on the program's clock, where the probe alone takes six seconds. At this speed the 3
  // allowed here are thirty real ones.
  EXPECT_LT(Clock::now() - cancelled, 3s);
  // A task cancelled during the probe must not go on to the model.
  EXPECT_TRUE(model.calls().empty());
}

TEST_F(InstagramTasks, SourcesChosenAutomaticallyProbeNothing) {
  site.set({.signed_in = false});
  model.script({say("done")});
  const Json events = run_task({"auto"});
  EXPECT_THAT(texts_of(events, "assistant"), Not(Contains("instagram_login_required")));
  // The model is told that the sign-in is not known, and not that Instagram is signed out, since
  // nothing looked.
  EXPECT_THAT(model.calls().at(0).system, HasSubstr("Instagram login was not readable yet."));
  // Any request to the site is a failure of its own, and its URL shows what was fetched.
  for (const Request& request : server.requests("www.instagram.com")) ADD_FAILURE() << request.url;
}

}  // namespace
}  // namespace vemra::test
