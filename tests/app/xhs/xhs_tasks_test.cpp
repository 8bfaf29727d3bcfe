/*
 * Runs whole tasks on Xiaohongshu against an imitation of the site in a real browser, with a
 * scripted model that decides the tool calls. Some tests start tasks through `TestApplication` and
 * read the run folder; others work the real window through `FrontEnd`. They cover what must hold
 * when tasks overlap, are cancelled, are killed or lose their connection: notes are kept, partial
 * files disappear and a comment is posted once. Held videos and held model replies freeze a task
 * at a known point, so that a cancel or a kill meets it there.
 */
#include "agent/notes/note_archive.h"
#include "cdp/connection/cdp.h"
#include "sites/xhs/history/history_store.h"
#include "support/application/test_application.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/front_end/hostile_checks.h"
#include "support/front_end/killed_download.h"
#include "support/scripted_model.h"
#include "support/stored_files.h"
#include "support/telemetry_collector.h"
#include "support/temporary_home.h"
#include "support/xhs/xhs_site.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// The site in the user's browser.
struct XhsTasks : testing::Test {
  // Set before a test starts the application or the window, so that it connects to this browser.
  XhsTasks() { set_env("VEMRA_CDP_WS", browser.websocket_url()); }

  void make_video(size_t index, SiteVideo video) {
    site.edit_note(index, [&](SiteNote& note) { note.video = video; });
  }

  static Json start(TestApplication& app, const std::string& request) {
    return app.invoke("agent_task_start", {{"task", request}, {"sites", {"xhs"}}});
  }
  static Json ask(TestApplication& app, const std::string& command, const Json& task) {
    return app.invoke(command, {{"taskId", task["task_id"]}});
  }
  // Asks again until the status matches and returns false after 120 seconds. A task that ends in
  // another status is therefore noticed only when the time is up.
  static bool reaches(TestApplication& app, const Json& task, const char* status) {
    return eventually([&] { return ask(app, "agent_task_get", task)["status"] == status; }, 120s);
  }

  // Call this before asking anything. The page takes up the stored language and sources when it
  // loads, hence the reload at the end.
  static void choose_site(FrontEnd& page) {
    page.run(
        R"(localStorage.setItem("vemra-language", "en"); localStorage.setItem("vemra-research-sources", '["xhs"]');)");
    page.invoke("cdp_connect");
    page.reload();
  }

  std::string card(size_t index) const { return fmt::format(".note-card[data-note-open='{}']", site.note(index).id); }

  // As the history's file has it.
  Json first_picture_of(size_t index) const {
    return read_json_file(xhs::XhsHistoryStore::default_path())["notes"][site.note(index).id]["entity"]["images"][0];
  }

  // For `Reply::after`. It must outlive the model, whose handlers may still wait on it when a test fails early.
  OneShot<> answer;
  // Declared before the site, the model and the browser, which are built on it and so are
  // destroyed before it.
  TlsServer server;
  XhsSite site{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
};

TEST_F(XhsTasks, TwoTasksShareTheHistoryAndDeletingOneForgetsOnlyItsMedia) {
  // The two tasks run at the same time and their calls to the model may interleave, so each script
  // is tied to the text of its request instead of to the order of calls.
  model.script_for("by keyword",
                   {call_tool("search", {{"query", "咖啡"}, {"num_notes", 2}, {"num_comments", 0}}), say("done")});
  model.script_for("by author", {call_tool("author_scan",
                                           {{"author_id", XHS_OTHER_AUTHOR.id}, {"num_notes", 2}, {"num_comments", 0}}),
                                 say("done")});
  TestApplication app;
  const Json first = start(app, "by keyword");
  const Json second = start(app, "by author");
  ASSERT_TRUE(reaches(app, first, "completed") && reaches(app, second, "completed"));
  EXPECT_THAT(model.calls()[0].system, HasSubstr("Xiaohongshu Macro-Agent Knowledge"));
  // Notes 0 and 1 come from the search, 30 and 31 from the other author's scan. All four must have
  // a local picture before the delete, or its absence afterwards would prove nothing.
  for (const size_t index : {0, 1, 30, 31}) ASSERT_TRUE(first_picture_of(index).contains("local_path")) << index;

  ask(app, "agent_task_delete", first);

  // The media may be forgotten a little after the delete has been answered, hence the wait.
  EXPECT_TRUE(eventually([&] { return !first_picture_of(0).contains("local_path"); }));
  EXPECT_FALSE(first_picture_of(1).contains("local_path"));
  // The other task's picture must still be on disk, not merely listed in the history.
  EXPECT_TRUE(fs::exists(text_at(first_picture_of(30), "local_path")));
}

TEST_F(XhsTasks, ACancelledScanKeepsItsNotesAndLeavesNothingHalfDone) {
  make_video(0, SiteVideo::Served);
  // The script has no closing reply, because the task is to be cancelled during its scan of 20
  // notes.
  model.script({call_tool("search", {{"query", "咖啡"}, {"num_notes", 20}, {"num_comments", 0}})});
  TestApplication app;
  const Json task = start(app, "a question");
  const Path run_dir = text_at(task, "run_dir");
  ASSERT_TRUE(eventually([&] { return load_notes(run_dir).size() >= 2; }, 120s));
  // The first note's video must still be on its way, or finding no `loading` after the cancel
  // would prove nothing.
  EXPECT_EQ(load_notes(run_dir)[0]["media"][0]["status"], "loading");

  ask(app, "agent_task_cancel", task);

  ASSERT_TRUE(reaches(app, task, "cancelled"));
  // Further notes may be saved between the wait and the cancel, so two is only the lower bound.
  EXPECT_GE(load_notes(run_dir).size(), 2);
  EXPECT_THAT(read_file(run_dir / "notes.json"), Not(HasSubstr("loading")));
  EXPECT_EQ(attribute_of(spans_of(read_json_file(run_dir / "trace.json"))[0], "vemra.status"), "cancelled");
  // Looks through the whole run folder for names that mark a file as half written.
  for (const auto& file : fs::recursive_directory_iterator(run_dir)) {
    EXPECT_FALSE(contains_any(file.path().filename().native(), {".tmp", ".part"})) << file;
  }
}

// The download outlives the scan, and is stopped with the task.
TEST_F(XhsTasks, ACancelDuringABackgroundDownloadHasItsMarkAndPartialFileGoneOnceTheTaskReadsCancelled) {
  make_video(0, SiteVideo::Held);
  const SiteNote note = site.note(0);
  // The model holds back its last reply until `answer` is set, so the task cannot complete before
  // the cancel, though its scan is over.
  model.script(
      {call_tool("get_notes", {{"notes", {{{"note_id", note.id}, {"xsec_token", note.token}}}}, {"num_comments", 0}}),
       say("A video.").after(answer)});
  TestApplication app;
  const Json task = start(app, "a question");
  const Path run_dir = text_at(task, "run_dir");
  ASSERT_TRUE(eventually([&] { return is_midway_through_a_download(run_dir); }, 120s));

  ask(app, "agent_task_cancel", task);

  ASSERT_TRUE(reaches(app, task, "cancelled"));
  // Checked without waiting: the cleaning up has to come before the status turns to cancelled, not
  // after it.
  EXPECT_THAT(partial_media_files(run_dir), IsEmpty());
  EXPECT_THAT(read_file(run_dir / "notes.json"), Not(HasSubstr("loading")));
  // Frees the model's handler, which may still be waiting to send its reply.
  answer.set();
}

TEST_F(XhsTasks, TheWindowShowsTheNotesOfASearchAndPlaysAVideoOnceItHasArrived) {
  // Note 1 has a video that stays on its way until released and note 2 one that cannot be fetched,
  // so a single search shows both the loading and the failed mark.
  make_video(1, SiteVideo::Held);
  make_video(2, SiteVideo::Missing);
  const Json filters = {{"publish_time", "半年内"}, {"search_scope", "未看过"}};
  model.script({call_tool("search", {{"query", "咖啡"}, {"num_notes", 5}, {"filters", filters}}), say("Five notes.")});
  FrontEnd page;
  choose_site(page);
  page.ask("coffee");
  // Waits for a progress line with one to five notes of five: `3 / 5` matches and `0 / 5` does
  // not. This shows that progress appears as well as the final result.
  page.wait_until(
      "[...document.querySelectorAll('.act-row__text')].some((row) => /[1-5]\\s*\\/\\s*5/.test(row.textContent))",
      120s);
  page.wait_until("document.querySelector('.task-row-glyph-completed') !== null", 120s);
  // A trusted event comes from real browser input and not from a script in the page. Only the
  // `show-more` control may be worked by script here.
  for (const SiteInput& input : site.input()) EXPECT_TRUE(input.trusted || input.target == "show-more") << input.target;

  page.await_text(".conv-answer", "Five notes.");
  page.click(".social-materials__summary");
  // The page spaces out its loads of the notes, so the last may arrive after the answer.
  page.wait_until("document.querySelectorAll('.social-materials .note-card').length === 5");
  page.click(card(0) + " .note-card__title");
  page.wait_until("document.querySelector('.note-gallery__frame img')?.naturalWidth");
  EXPECT_EQ(page.text_of(".note-comment__text"), site.note(0).comments[0].text);
  page.press({TestWindow::ESCAPE});
  page.wait_until_gone(".note-viewer");

  // The loading mark has to be seen before the release, since it goes once the video arrives.
  page.wait_for(card(1) + " .note-media__loading");
  site.release_videos();
  page.wait_for(card(2) + " .note-media__failed");
  page.click(card(1) + " [data-note-play]");
  // A play button that merely opens the player would leave the time at 0.
  page.wait_until("document.querySelector('.note-media__video')?.currentTime > 0");
}

// A scan ends well before its background video does, so a kill finds the task either still at work or completed.
TEST_F(XhsTasks, AVideoThatAKillCutShortShowsAsFailedAtTheNextStartAndLeavesNoPartialFile) {
  make_video(0, SiteVideo::Held);
  const SiteNote note = site.note(0);
  const std::string video = ".note-gallery .note-media[data-kind='video']";
  // Each moment gets a window and a task of its own, named by its request, which also selects the
  // model's script.
  for (const KillMoment& moment : KILL_MOMENTS) {
    SCOPED_TRACE(moment.request);
    const Reply reply = say("A video.");
    // If the moment completes, the model answers at once and the kill finds a finished task whose
    // video is still loading. Otherwise the reply waits for `answer` and the kill finds the task
    // at work.
    model.script_for(
        moment.request,
        {call_tool("get_notes", {{"notes", {{{"note_id", note.id}, {"xsec_token", note.token}}}}, {"num_comments", 0}}),
         moment.completes ? reply : reply.after(answer)});
    FrontEnd page;
    page.use_only("xhs");
    // The callback checks the run folder before the kill: the mark on disk must be `loading`,
    // which the next start then has to turn into a failure.
    const Path run_dir = kill_midway_through_a_download(page, moment, answer, 120s, [](const Path& loading) {
      EXPECT_EQ(load_notes(loading)[0]["media"][0]["status"], "loading");
    });
    // Nothing fetches the video any more, so it is not shown as on its way.
    page.open_post(note.id);
    page.wait_for(video + " .note-media__failed");
    EXPECT_EQ(page.count(video + " .note-media__loading"), 0);
    expect_no_download_left_behind(run_dir);
  }
}

TEST_F(XhsTasks, AHostileNoteIsOnlyTextInTheTimelineTheAnswerAndTheViewer) {
  const HostilePost hostile;
  const SiteNote note = site.plant(hostile);
  // The hostile author's name also goes into what the model says beside its tool call, so the
  // timeline gets it from the model as well as from the note. Three comments are read so that
  // theirs are covered too.
  model.script(
      {call_tool("get_notes", {{"notes", {{{"note_id", note.id}, {"xsec_token", note.token}}}}, {"num_comments", 3}})
           .saying("Reading the note by " + hostile.author()),
       answer_quoting(hostile, "note:" + note.id)});
  FrontEnd page;
  choose_site(page);
  page.ask("What do people say about these beans?");
  page.await_status("completed");
  expect_hostile_post_inert(page, model, hostile);
}

TEST_F(XhsTasks, ACommentFromTheWindowIsPostedOnceAndAnotherTaskReplaysIt) {
  site.set({.composer = SiteComposer::Works});
  // The emoji and the line break must survive the typing, as the submitted text is compared whole.
  const Json comment = {{"note", site.note(0).url()}, {"text", "这杯真不错 😀\n下次还来"}};
  // The first task uses the first two replies and the second task the other two. That holds
  // because the second starts only after the first has completed.
  model.script({call_tool("comment", comment), say("Posted."), call_tool("comment", comment), say("Posted before.")});
  FrontEnd page;
  choose_site(page);
  page.ask("comment on it");
  page.await_status("completed");
  page.invoke("agent_task_start", {{"task", "comment on it again"}, {"sites", {"xhs"}}});

  // Calls count from 0, so this is the fourth, which carries the result of the second task's
  // comment. Waiting for it ensures that the tool has run before the submissions are counted.
  EXPECT_THAT(model.await_call(3).last_result(), HasSubstr("idempotent_replay"));
  ASSERT_EQ(site.submitted_comments().size(), 1);
  EXPECT_EQ(site.submitted_comments()[0].text, comment["text"]);
  // Unlike in the search above, no control is exempt: everything that leads to a comment must be
  // real input.
  for (const SiteInput& input : site.input()) EXPECT_TRUE(input.trusted) << input.target;
}

TEST_F(XhsTasks, ACommentWhoseConnectionIsCutAfterTheClickIsReconciledByTheRetry) {
  // The site takes the comment but does not show it, so the program cannot yet see that it went
  // through.
  site.set({.composer = SiteComposer::SwallowsComments});
  model.script({call_tool("comment", {{"note", site.note(0).url()}, {"text", "好喝"}}), say("done")});
  TestApplication app;
  const Json task = start(app, "comment on it");
  ASSERT_TRUE(eventually([&] { return !site.submitted_comments().empty(); }, 120s));
  const SiteComment sent = site.submitted_comments()[0];
  // Makes the comment appear on the note before the connection is cut, so that the retry finds it
  // there. In the opposite order the retry could look too early.
  site.edit_note(0, [&](SiteNote& note) { note.comments.push_back(sent); });

  // Cuts the connection after the site has the comment but before the tool has reported an
  // outcome.
  app->runtime.cdp()->browser_client()->close();

  ASSERT_TRUE(reaches(app, task, "completed"));
  EXPECT_EQ(parse_json(model.calls()[1].last_result())["status"], "reconciled");
  // Still one, so the retry recognized the comment that was already there and did not send it
  // again.
  EXPECT_EQ(site.submitted_comments().size(), 1);
}

}  // namespace
}  // namespace vemra::test
