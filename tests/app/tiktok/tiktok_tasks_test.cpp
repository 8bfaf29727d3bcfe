/*
 * Runs research tasks in Chromium against a TikTok site on a local server, from the scripted
 * model's replies through the site's tools to the notes, the video files and the window that shows
 * them. Videos are fetched apart from the run, so a task can be completed while its downloads go
 * on. Several tests use this gap: the site holds the transfers, the tab moves on or the process is
 * killed, and the files and the window are checked. Scripts and the site's state are set before
 * the task starts.
 */
#include "agent/notes/note_archive.h"
#include "config/paths.h"
#include "support/application/test_application.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/front_end/hostile_checks.h"
#include "support/front_end/killed_download.h"
#include "support/scripted_model.h"
#include "support/stored_files.h"
#include "support/temporary_home.h"
#include "support/tiktok/tiktok_site.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// Makes a reply that calls a tool of the tiktok skill; tools that take no arguments get an empty
// object.
Reply browser_tool(std::string tool, Json args = Json::object()) {
  return call_site_skill("tiktok", std::move(tool), std::move(args));
}

// Tests append the state they look for to this selector: the video element, the loading mark or
// the failed mark.
constexpr std::string_view VIDEO_SLOT = ".note-gallery .note-media[data-kind='video']";

std::string post_of(const std::string& video) {
  return fmt::format("https://www.tiktok.com/@{}/video/{}", TikTokSite::handle_of(video), video);
}

// The site in the user's browser.
struct TikTokTasks : testing::Test {
  // The members are built before this body runs, so the browser already has its address, and the
  // variable is set before a test creates its application.
  TikTokTasks() { set_env("VEMRA_CDP_WS", browser.websocket_url()); }

  // Long enough that the half which arrives is on the disk before the rest.
  void hold_long_videos() {
    std::string bytes = site.video_bytes();
    // 3 << 20 is 3,145,728 bytes, so half is 1,572,864 and passes the 1 << 20 that a test waits
    // for on the disk. The site is given the longer bytes, so later comparisons with video_bytes()
    // use them too.
    bytes.resize(3 << 20, 'v');
    site.set_video_bytes(bytes);
    site.set({.video_host = VideoHost::Held});
  }

  static bool reaches(TestApplication& app, const Json& task, const char* status) {
    // A task that ends in some other status is polled until the 180 seconds are over, and the
    // result is then false.
    return eventually(
        [&] {
          return app.invoke("agent_task_get", {{"taskId", task["task_id"]}})["status"] == status;
        },
        180s);
  }

  // For `Reply::after`. It must outlive the model, whose handlers may still wait on it when a test fails early.
  OneShot<> answer;
  TlsServer server;
  // The site and the model are built on the server, so they must be declared after it.
  TikTokSite site{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
};

TEST_F(TikTokTasks, ATaskReadsTheSiteThroughItsSkillAndArchivesWhatItRead) {
  const std::string video = TikTokSite::video_ids()[1];
  const std::string handle = TikTokSite::handle_of(video);
  model.script({
      call_tool("navigate_site", {{"url", "https://www.tiktok.com/search?q=cats"}}),
      browser_tool("searchState", {{"query", "cats"}}),
      browser_tool("videoCards", {{"limit", 25}}),
      call_tool("navigate_site", {{"url", fmt::format("https://www.tiktok.com/@{}/video/{}", handle, video)}}),
      browser_tool("videoDetail"),
      call_tool("navigate_site", {{"url", fmt::format("https://www.tiktok.com/@{}", handle)}}),
      browser_tool("authorProfile"),
      say("Cats everywhere."),
  });
  TestApplication app;
  const Json task = app.invoke("agent_task_start", {{"task", "What do cats do on TikTok?"}, {"sites", {"tiktok"}}});
  ASSERT_TRUE(reaches(app, task, "completed"));

  const std::vector<ModelCall> calls = model.calls();
  EXPECT_THAT(calls[0].tools, testing::Contains("wait_for_tiktok_login"));
  EXPECT_THAT(calls[0].tools, testing::Contains("run_site_browser_tool"));
  // Call n holds the result of reply n - 1: calls[3] follows the cards, calls[5] the video's
  // details and calls[7] the profile.
  EXPECT_THAT(calls[1].last_result(), HasSubstr("tiktok.com/search"));
  // Index 24 is the 25th video, so the cards reach as far as the limit of 25 that was asked for.
  EXPECT_THAT(calls[3].last_result(), HasSubstr(TikTokSite::video_ids()[24]));
  EXPECT_THAT(calls[5].last_result(), HasSubstr("Cats being cats, part 2"));
  EXPECT_THAT(calls[7].last_result(), HasSubstr("\"display_name\""));

  const Json::array_t notes = load_notes(text_at(task, "run_dir"));
  EXPECT_GE(notes.size(), 25u);
  EXPECT_THAT(to_json_text(Json(notes)), HasSubstr("Cats being cats, part 2"));
  // The video that was read is fetched for the post viewer.
  EXPECT_TRUE(eventually([&] {
    // The download may still be running when the task is completed, hence the wait. A file counts
    // wherever it lies below the run directory.
    return std::ranges::any_of(fs::recursive_directory_iterator(text_at(task, "run_dir")),
                               [](const auto& entry) { return entry.path().extension() == ".mp4"; });
  }));
}

TEST_F(TikTokTasks, TheWindowShowsTheVideosThatATaskReadAndPlaysOneOnceItHasArrived) {
  const std::string video = TikTokSite::video_ids()[1];
  const std::string handle = TikTokSite::handle_of(video);
  model.script({
      call_tool("navigate_site", {{"url", "https://www.tiktok.com/search?q=cats"}}),
      browser_tool("searchState", {{"query", "cats"}}),
      browser_tool("videoCards", {{"limit", 25}}),
      call_tool("navigate_site", {{"url", fmt::format("https://www.tiktok.com/@{}/video/{}", handle, video)}}),
      browser_tool("videoDetail"),
      say("Cats everywhere."),
  });
  FrontEnd page;
  // Both settings go into the page's storage ahead of the reload, so that the page starts with
  // them.
  page.run(R"(localStorage.setItem("vemra-language", "en");
              localStorage.setItem("vemra-research-sources", '["tiktok"]');)");
  page.invoke("cdp_connect");
  page.reload();
  page.ask("What do cats do on TikTok?");
  page.await_status("completed");

  page.click(".social-materials__summary");
  page.wait_until("document.querySelectorAll('.social-materials .note-card').length >= 25", 60s);
  // A note's id is the site's name and the video's id joined by a colon.
  page.click(fmt::format(".note-card[data-note-open='tiktok:{}'] .note-card__title", video));
  page.await_text(".note-view__content", "Cats being cats, part 2");
  // The player's element is there only once the file has arrived, so this waits for the download
  // as well.
  page.wait_until("document.querySelector(\".note-gallery .note-media[data-kind='video'] video\") !== null", 90s);
}

TEST_F(TikTokTasks, VideosReadOneAfterTheOtherArriveThoughTheRunMovedOnWhileTheyDownloaded) {
  const std::vector<std::string> videos = {TikTokSite::video_ids()[1], TikTokSite::video_ids()[2]};
  std::vector<Reply> steps;
  // Each video takes two replies, a visit and a reading, so the tab leaves the first video as soon
  // as its details are read.
  for (const std::string& video : videos) {
    steps.push_back(call_tool("navigate_site", {{"url", fmt::format("https://www.tiktok.com/@{}/video/{}",
                                                                    TikTokSite::handle_of(video), video)}}));
    steps.push_back(browser_tool("videoDetail"));
  }
  steps.push_back(say("Two cats."));
  model.script(std::move(steps));
  // Held transfers cannot end before release_videos(), so the run is completed without either
  // video being whole.
  site.set({.video_host = VideoHost::Held});
  FrontEnd page;
  page.use_only("tiktok");
  page.ask("What do cats do on TikTok?");
  page.await_status("completed");

  // The first video's transfer has begun, and the tab went on to the second video before it ended.
  ASSERT_TRUE(eventually([&] { return !site.media_requests().empty(); }));
  const std::string slot = ".note-gallery .note-media[data-kind='video']";
  page.click(".social-materials__summary");
  page.click(fmt::format(".note-card[data-note-open='tiktok:{}'] .note-card__title", videos[0]));
  page.wait_for(fmt::format("{} .note-media__loading", slot));
  EXPECT_EQ(page.count(fmt::format("{} video", slot)), 0);

  // From here the open post must change from loading to the player by itself, as nothing reloads
  // the page.
  site.release_videos();
  page.wait_until(fmt::format("document.querySelector(\"{} video\") !== null", slot), 60s);
  for (const std::string& video : videos) {
    const Path file = page.run_dir() / fmt::format("site_media/tiktok_{}/video.mp4", video);
    EXPECT_TRUE(eventually([&] { return fs::exists(file); })) << file;
    // Comparing inside EXPECT_TRUE keeps the bytes of whole videos out of a failure message, where
    // EXPECT_EQ would print them.
    EXPECT_TRUE(read_file(file) == site.video_bytes()) << file;
  }
}

TEST_F(TikTokTasks, AKillDuringADownloadLeavesEveryStoredFileReadableAndTheVideoFailedAtTheNextStart) {
  const std::string video = TikTokSite::video_ids()[1];
  hold_long_videos();
  // The answer is held back so that the task is still running when the kill comes.
  model.script({call_tool("navigate_site", {{"url", post_of(video)}}), browser_tool("videoDetail"),
                say("A cat.").after(answer)});
  FrontEnd page;
  page.use_only("tiktok");
  page.ask("What do cats do on TikTok?");
  const Path run_dir = page.run_dir();
  // A file that is renamed into place as soon as it is whole may be gone by the time it is measured.
  ASSERT_TRUE(eventually([&] {
    return std::ranges::any_of(files_under(run_dir / "site_media"), [](const Path& file) {
      std::error_code gone;
      // On an error file_size returns the largest value of its type, which would pass the size
      // test, so the error code has to be looked at as well.
      return fs::file_size(file, gone) >= 1 << 20 && !gone;
    });
  }));

  page.kill();
  // Set only after the kill, so the held answer can no longer complete the task.
  answer.set();
  // Checked before the restart, which might otherwise mend files that the kill had left broken.
  expect_stored_files_parse(vemra_home_dir());
  // A video is there under its name only once it is whole.
  for (const Path& file : files_under(run_dir / "site_media")) {
    if (file.extension() != ".mp4") continue;
    EXPECT_TRUE(read_file(file) == site.video_bytes()) << file;
  }
  page.restart();
  page.open_newest_task();
  page.await_status("interrupted");
  // Nothing fetches the video any more, so it is not shown as on its way.
  page.open_post("tiktok:" + video);
  page.wait_for(fmt::format("{} .note-media__failed", VIDEO_SLOT));
  EXPECT_EQ(page.count(fmt::format("{} .note-media__loading", VIDEO_SLOT)), 0);
  // The restart must also have cleared away the unfinished file, not just marked the video as
  // failed.
  EXPECT_THAT(partial_media_files(run_dir), IsEmpty());
  expect_stored_files_parse(vemra_home_dir());
}

TEST_F(TikTokTasks, AVideoOfACompletedTaskThatAKillCutShortFailsWithoutDisturbingAnotherTasksDownload) {
  const std::string cut_short = TikTokSite::video_ids()[1];
  const std::string arriving = TikTokSite::video_ids()[2];
  hold_long_videos();
  // The script is chosen by a part of the question, so the differing words of the two questions
  // give each task its own replies.
  model.script_for("before the kill", {call_tool("navigate_site", {{"url", post_of(cut_short)}}),
                                       browser_tool("videoDetail"), say("A cat.")});
  model.script_for("after the kill", {call_tool("navigate_site", {{"url", post_of(arriving)}}),
                                      browser_tool("videoDetail"), say("Another cat.")});
  FrontEnd page;
  page.use_only("tiktok");
  page.ask("What do cats do before the kill?");
  // Here the answer is not held: the task is completed, and only its video is unfinished when the
  // kill comes.
  page.await_status("completed");
  const Path earlier = page.run_dir();
  // The id and the run directory are taken while the window still shows this task, since a newer
  // one is open by the time they are needed.
  const std::string earlier_task = page.evaluate("document.querySelector('.thread').dataset.agentEvents");
  ASSERT_TRUE(eventually([&] { return !partial_media_files(earlier).empty(); }));
  page.kill();

  page.restart();
  page.connect_users_browser();
  page.ask("What do cats do after the kill?");
  page.await_status("completed");
  const Path current = page.run_dir();
  // The new download must have begun before the older post is opened, or there would be no live
  // file that a clean-up could wrongly remove.
  ASSERT_TRUE(eventually([&] { return !partial_media_files(current).empty(); }));
  page.click(fmt::format(".task-row-open[data-task-id='{}']", earlier_task));
  page.open_post("tiktok:" + cut_short);
  page.wait_for(fmt::format("{} .note-media__failed", VIDEO_SLOT));
  EXPECT_THAT(partial_media_files(earlier), IsEmpty());
  // The download of this process goes on, and its post is still shown as on its way.
  EXPECT_THAT(partial_media_files(current), Not(IsEmpty()));
  // The stored note has to agree with the window: a download that is still running must not be
  // written down as failed.
  EXPECT_EQ(load_notes(current)[0]["media"][0]["status"], "loading");

  site.release_videos();
  const Path file = current / fmt::format("site_media/tiktok_{}/video.mp4", arriving);
  // The live download has to end with the right bytes, which shows that failing the older video
  // did not disturb it.
  EXPECT_TRUE(eventually([&] { return fs::exists(file) && read_file(file) == site.video_bytes(); })) << file;
  expect_stored_files_parse(vemra_home_dir());
}

TEST_F(TikTokTasks, AHostileVideoIsOnlyTextInTheTimelineTheAnswerAndTheViewer) {
  // The same hostile text comes to the window in three ways: from the tool in the timeline, quoted
  // in the answer, and in the viewer through the note that the answer names.
  const HostilePost hostile;
  const std::string video = site.plant(hostile);
  model.script({
      call_tool("navigate_site",
                {{"url", fmt::format("https://www.tiktok.com/@{}/video/{}", TikTokSite::handle_of(video), video)}}),
      browser_tool("videoDetail"),
      answer_quoting(hostile, "note:tiktok:" + video),
  });
  FrontEnd page;
  page.use_only("tiktok");
  page.ask("What do cat people say?");
  page.await_status("completed");
  // Its comments open only on a trusted click, which the skill's tools leave to the site's own tools.
  expect_hostile_post_inert(page, model, hostile, {.comments = false});
}

TEST_F(TikTokTasks, AFollowUpReadsAVideoThatAKillCutShortAgainAndItsNotesHoldTheNewFileWithoutTheFailure) {
  const std::string video = TikTokSite::video_ids()[1];
  hold_long_videos();
  // The follow-up's messages hold the first question too, so its replies come first.
  model.script_for("once more", {call_tool("navigate_site", {{"url", post_of(video)}}), browser_tool("videoDetail"),
                                 say("The same cat.")});
  model.script_for("before the kill", {call_tool("navigate_site", {{"url", post_of(video)}}),
                                       browser_tool("videoDetail"), say("A cat.").after(answer)});
  FrontEnd page;
  page.use_only("tiktok");
  // The directory of the run that was cut off is kept, to tell it from the follow-up's below.
  const Path earlier = kill_midway_through_a_download(page, {"What do cats do before the kill?", false, "interrupted"},
                                                      answer, 120s, [](const Path&) {});
  // Released before the follow-up, or its download would be held like the first one.
  site.release_videos();
  page.invoke("cdp_connect");
  page.reply("Read it once more.");
  page.await_status("completed");
  const Path current = page.run_dir();
  // The follow-up works in a run directory of its own, so the path checked below tells the new
  // file from the old one.
  ASSERT_NE(current, earlier);
  page.open_post("tiktok:" + video);
  page.wait_until(fmt::format("document.querySelector(\"{} video\") !== null", VIDEO_SLOT), 90s);

  const Json task_id = page.evaluate("document.querySelector('.thread').dataset.agentEvents");
  const Json notes = page.invoke("agent_task_notes", {{"taskId", task_id}});
  const auto note =
      std::ranges::find_if(notes, [&](const Json& n) { return text_at(n, "note_id") == "tiktok:" + video; });
  ASSERT_NE(note, notes.end());
  const Json::array_t& media = array_at(*note, "media");
  // A single entry means that the second reading took the place of the failed one instead of being
  // added beside it.
  ASSERT_EQ(media.size(), 1u) << *note;
  EXPECT_EQ(text_at(media[0], "src"), (current / fmt::format("site_media/tiktok_{}/video.mp4", video)).native());
  // Both keys must be absent, not just empty. A video still on its way carries a status, such as
  // loading, so a leftover key would misstate one that has arrived.
  for (const char* mark : {"status", "error"}) EXPECT_FALSE(media[0].contains(mark)) << media[0];
}

}  // namespace
}  // namespace vemra::test
