/*
 * Drives the TikTok commands and tools in a real browser tab against an imitation of the site on a
 * local TLS server. A test first sets how the site behaves, then runs a command, and compares the
 * reply with the site's own record of loaded pages and input and with the files on disk. Most
 * tests share the fixture, whose server, site and tab are built in that order. The test of a
 * killed program works without it, since it needs a separate process and then a fresh site.
 */
#include <csignal>

#include "agent/notes/note_archive.h"
#include "async/task.h"
#include "config/settings.h"
#include "sites/tiktok/commands.h"
#include "sites/tiktok/tools/media.h"
#include "sites/tiktok/tools/tool_set.h"
#include "support/expectations.h"
#include "support/forked_process.h"
#include "support/local_speech.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/tiktok/tiktok_site.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

const std::vector<std::string> IDS = TikTokSite::video_ids();

std::string canonical(size_t index) {
  return fmt::format("https://www.tiktok.com/@{}/video/{}", TikTokSite::handle_of(IDS[index]), IDS[index]);
}

std::vector<std::string> files_under(const Path& folder) {
  std::vector<std::string> names;
  // The iterator gives no fixed order, hence the sort. It throws if the folder does not exist.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), folder).string());
  std::ranges::sort(names);
  return names;
}

class TikTokTools : public testing::Test {
 protected:
  // Runs a command of the table, as the command line would.
  Json command(std::string_view name, const Json& arguments) {
    for (const SiteCommand& row : tiktok::tiktok_commands())
      if (row.name == name) return row.handler(tab.page(), arguments, {});
    throw Error("no command {}", name);
  }
  // Drops the envelope of the reply. Tests that need its "input" or "run_dir" call command
  // instead.
  Json data(std::string_view name, const Json& arguments) { return command(name, arguments)["data"]; }

  Json call(std::string_view tool, const Json& input) {
    // The tool found below points into this list, so the list is kept in a variable until the call
    // has returned. No language model provider is passed.
    const Tools tools = tiktok::tiktok_tools_with_llm_provider(tab.page(), nullptr);
    return parse_json(find_tool(tools, tool)->call(input, context).flat_text());
  }

  size_t trusted_clicks(std::string_view target) const {
    return size_t(std::ranges::count_if(site.input(), [&](const SiteInput& input) {
      return input.type == "click" && input.target == target && input.trusted;
    }));
  }

  // The site and the tab hold on to the server, so it is declared first and destroyed last.
  TlsServer server;
  TikTokSite site{server};
  TestTab tab{server};
  ToolContext context{"run", home() / "run"};
};

TEST_F(TikTokTools, SearchGathersDistinctCardsOfTheQueryFromALazyGrid) {
  // A query without results is a success with a count of 0, unlike the failures tested further
  // down.
  const Json none = data("search", {{"query", "dogs"}});
  EXPECT_EQ(none["ok"], true);
  EXPECT_EQ(none["count"], 0);

  const Json found = data("search", {{"query", " cats "}, {"num", 40}});
  ASSERT_EQ(found["ok"], true) << found;
  EXPECT_EQ(found["query"], "cats");
  EXPECT_EQ(found["count"], 40);
  // The set drops repeats, so 40 ids from 40 cards means that no card was gathered twice.
  std::set<std::string> ids;
  for (const Json& card : found["cards"]) ids.insert(card["video_id"]);
  EXPECT_EQ(ids.size(), 40u);
  const Json& first = found["cards"][0];
  EXPECT_EQ(first["video_id"], IDS[0]);
  EXPECT_EQ(first["author_id"], "catlover");
  EXPECT_EQ(first["url"], canonical(0));
  // Of its two covers, the one whose signature the window can load.
  EXPECT_THAT(text_at(first, "cover_url"), Not(HasSubstr("%2F")));
  EXPECT_THAT(text_at(found, "url"), HasSubstr("q=cats"));
  // Each query loaded one page, so the 40 cards came from the grid of that page and not from
  // further loads.
  EXPECT_THAT(site.loaded_pages(), ElementsAre("/search?q=dogs", "/search?q=cats"));
}

TEST_F(TikTokTools, SearchReportsTheSiteErrorAndNeverTakesMarkupItDoesNotKnowForNoResults) {
  site.set({.search_error = true});
  EXPECT_EQ(data("search", {{"query", "cats"}})["reason"], "search_unavailable");
  // Options that are not named go back to their defaults in the record passed here, so
  // search_error is false again.
  site.set({.redesigned_cards = true});
  const Json unknown = data("search", {{"query", "kitten"}, {"wait_seconds", 1}});
  // Cards in unfamiliar markup end in a timeout. A plain count of 0 with success would wrongly say
  // that the query has no results.
  EXPECT_EQ(unknown["reason"], "search_navigation_timeout");
  EXPECT_EQ(unknown["count"], 0);
}

TEST_F(TikTokTools, GetVideosReadsEachFormWithCommentsMediaAndSpeech) {
  LocalSpeech speech{server};
  // The three forms are a full address, a bare id and a short link.
  const Json reply = command("get-videos", {{"videos", {canonical(1), IDS[2], TikTokSite::short_link(IDS[3])}},
                                            {"num_comments", 30},
                                            {"transcribe_audio", true}});
  // The caller did not pass download_media. The reply shows it as true, and the file checks below
  // rely on that.
  EXPECT_EQ(reply["input"]["download_media"], true);
  const Json& result = reply["data"];
  ASSERT_EQ(result["failures"], 0) << result.dump(1).substr(0, 3000);
  EXPECT_TRUE(reply.contains("run"));
  for (const Json& entry : result["videos"]) {
    const Json& entity = entry["entity"];
    EXPECT_EQ(entity["top_comments"].size(), 30u) << entry["locator"];
    // Replies are attached to the comment they belong to, and the order is that of the site: index
    // 29 holds comment number 30.
    EXPECT_EQ(entity["top_comments"][3]["replies"].size(), 2u) << entry["locator"];
    EXPECT_EQ(entity["top_comments"][29]["text"], "Comment number 30");
    EXPECT_EQ(entity["video"]["transcript"], LocalSpeech::TRANSCRIPT);
    EXPECT_EQ(read_file(text_at(entity["video"], "local_path")), site.video_bytes());
    EXPECT_EQ(read_file(text_at(entity["video"], "poster_local_path")), site.poster_bytes());
  }
  // The bare id was read on its player, which was started once, and then on its own page.
  const Json& player = result["videos"][1]["entity"];
  EXPECT_EQ(player["description"], "Cats being cats, part 3 #cats #kitten");
  EXPECT_EQ(player["url"], canonical(2));
  // Only the player needs a click on play. The guide and the comment icon were each clicked three
  // times for three videos, so none was clicked again on a retry.
  EXPECT_EQ(trusted_clicks("play"), 1u);
  EXPECT_EQ(trusted_clicks("guide"), 3u);
  EXPECT_EQ(trusted_clicks("comment-icon"), 3u);
  EXPECT_EQ(result["videos"][2]["entity"]["video_id"], IDS[3]);

  const Path media = Path(text_at(reply, "run_dir"));
  std::vector<std::string> saved;
  // Counting everything under site_media also catches leftovers: three videos and three posters
  // make 6, with no room for a temporary file.
  for (const std::string& file : files_under(media))
    if (file.find("site_media/") != std::string::npos) saved.push_back(Path(file).filename().string());
  EXPECT_EQ(std::ranges::count(saved, "video.mp4"), 3);
  EXPECT_EQ(std::ranges::count(saved, "post.jpg"), 3);
  EXPECT_EQ(saved.size(), 6u);
  // The archive holds each video with what was heard in it.
  const Json::array_t notes = load_notes(media);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_THAT(to_json_text(notes[0]), HasSubstr(LocalSpeech::TRANSCRIPT));
}

TEST_F(TikTokTools, AVideoHostThatRefusesTheProgramIsReadThroughTheTab) {
  site.set({.video_host = VideoHost::PagesOnly});
  // The direct download is refused here, so a file with the right bytes shows that the way through
  // the tab was taken.
  const Json result = data("get-videos", {{"videos", {canonical(4)}}, {"num_comments", 0}, {"download_media", true}});
  ASSERT_EQ(result["failures"], 0) << result;
  EXPECT_EQ(read_file(text_at(result["videos"][0]["entity"]["video"], "local_path")), site.video_bytes());
}

TEST_F(TikTokTools, MediaThatIsNoWholeMp4OnTheHostsFailsWithBothCausesAndLeavesNoFile) {
  // The first text holds both causes, the direct fetch and then the one through the browser
  // session. The limit in the last is 128 * 1024 * 1024 = 134217728 bytes.
  const struct {
    VideoHost host;
    std::string_view error;
  } cases[] = {
      {VideoHost::RedirectsAway,
       "direct media fetch failed: media redirect left the allowed host set; "
       "browser-session fetch failed: "},
      {VideoHost::Playlist, "HLS playlists are not supported as downloadable MP4 media"},
      {VideoHost::Oversized, "direct media fetch failed: media response exceeds the 134217728 byte limit"},
  };
  for (const auto& [host, error] : cases) {
    site.set({.video_host = host});
    const Json reply =
        command("get-videos", {{"videos", {canonical(5)}}, {"num_comments", 0}, {"download_media", true}});
    const Json& entry = reply["data"]["videos"][0];
    EXPECT_EQ(entry["reason"], "media_download_failed");
    EXPECT_THAT(text_at(entry["enrichment"], "error"), HasSubstr(error));
    // The run folder may hold other files, but neither a finished video nor a temporary one.
    for (const std::string& file : files_under(Path(text_at(reply, "run_dir"))))
      EXPECT_FALSE(file.ends_with(".mp4") || file.ends_with(".tmp")) << file;
  }
}

TEST_F(TikTokTools, GatesAndMissingPagesAreReportedPerVideo) {
  // The first two videos use up the two pages before the captcha, the removed one included. The
  // next two then meet the challenge. The last locator is refused as an address and so keeps its
  // own reason, which makes 4 failures out of 5.
  site.set({.captcha_after_pages = 2, .removed_videos = {IDS[1]}});
  const Json result =
      data("get-videos",
           {{"videos", {canonical(0), canonical(1), canonical(2), canonical(3), "not a video"}}, {"num_comments", 0}});
  const Json& videos = result["videos"];
  EXPECT_EQ(videos[0]["ok"], true);
  EXPECT_EQ(videos[1]["reason"], "video_unavailable");
  EXPECT_EQ(videos[2]["reason"], "challenge_required");
  EXPECT_EQ(videos[3]["reason"], "challenge_required");
  EXPECT_EQ(videos[4]["reason"], "video_read_failed");
  EXPECT_EQ(videos[4]["error"], "invalid TikTok video id or URL");
  EXPECT_EQ(result["failures"], 4);
  // This creator does not exist, but the gate is reported first. Without a gate the same handle
  // gives author_unavailable in a later test.
  EXPECT_EQ(data("author", {{"author", "@nobody.here"}})["reason"], "challenge_required");
}

TEST_F(TikTokTools, AVideoPageThatDoesNotHydrateAtFirstIsReadThroughItsPlayer) {
  site.set({.late_first_hydration = true});
  const Json result = data("get-videos", {{"videos", {canonical(6)}}, {"num_comments", 0}, {"wait_seconds", 12}});
  ASSERT_EQ(result["failures"], 0) << result;
  EXPECT_EQ(result["videos"][0]["entity"]["author_id"], TikTokSite::handle_of(IDS[6]));
  EXPECT_THAT(site.loaded_pages(), ElementsAre(Path(canonical(6)).string().substr(22), "/player/v1/" + IDS[6],
                                               Path(canonical(6)).string().substr(22)));
}

TEST_F(TikTokTools, AuthorReadsTheWholeGridOrTheFirstScreen) {
  // Asking for 30 of 12 cards makes the reader stop at the end of the grid and not at the number.
  const Json all = data("author", {{"author", "catlover"}, {"num", 30}});
  ASSERT_EQ(all["ok"], true) << all;
  EXPECT_EQ(all["profile"]["video_cards"].size(), 12u);
  EXPECT_EQ(all["profile"]["display_name"], "catlover 🐱");
  EXPECT_EQ(all["profile"]["verified"], true);
  EXPECT_EQ(all["profile"]["followers"], "120000");

  // Without a number only the cards of the first screen are read. How many fit depends on the
  // window, so just the bounds are checked.
  const Json screen = data("author", {{"author", "https://www.tiktok.com/@whiskers.daily"}});
  ASSERT_EQ(screen["ok"], true) << screen;
  EXPECT_GE(screen["profile"]["video_cards"].size(), 1u);
  EXPECT_LT(screen["profile"]["video_cards"].size(), 12u);
  EXPECT_EQ(data("author", {{"author", "@nobody.here"}})["reason"], "author_unavailable");
}

TEST_F(TikTokTools, SignedOutTheToolsWaitOutAPassingSignInWindowAndThenReportIt) {
  // The sign-in window goes away by itself after two seconds, and the search has to outlast it.
  site.set({.signed_in = false, .modal_ms = 2000});
  EXPECT_EQ(data("search", {{"query", "cats"}, {"num", 1}})["ok"], true);

  // Now the window stays. The report may come only after at least 3 seconds, which is longer than
  // the passing window above lasts.
  site.set({.signed_in = false});
  const Instant start = Clock::now();
  const Json refused = data("search", {{"query", "kitten"}});
  EXPECT_EQ(refused["reason"], "login_required");
  EXPECT_GE(Clock::now() - start, 3s);
  EXPECT_EQ(data("page_state", Json::object())["login_required"], true);
  EXPECT_EQ(data("get-videos", {{"videos", {canonical(7)}}, {"num_comments", 0}})["videos"][0]["reason"],
            "login_required");

  // The sign-in has to come from another thread, because the tool call below blocks this one. The
  // jthread joins when it goes out of scope, before the fixture's site is destroyed.
  std::jthread signing_in([&] {
    std::this_thread::sleep_for(1500ms);
    site.sign_in();
  });
  const Json signed_in = call("wait_for_tiktok_login", {{"timeout_seconds", 20}});
  EXPECT_EQ(signed_in["logged_in"], true) << signed_in;
  EXPECT_EQ(signed_in["message"], "TikTok login detected. Re-run the original tool and continue.");
}

TEST_F(TikTokTools, TheSignInWaitGivesUpAtItsShortestDeadline) {
  site.set({.signed_in = false});
  // The page is opened by hand, as no earlier call in this test has brought the tab to the site.
  tab.page()->navigate("https://www.tiktok.com/");
  const Instant start = Clock::now();
  // A timeout of 5 seconds is raised to 10: the message names 10s, and the elapsed time confirms
  // it.
  const Json answer = call("wait_for_tiktok_login", {{"timeout_seconds", 5}});
  EXPECT_EQ(answer["timed_out"], true);
  EXPECT_THAT(text_at(answer, "message"), HasSubstr("not detected within 10s"));
  EXPECT_GE(Clock::now() - start, 10s);
}

TEST_F(TikTokTools, CancellingWhileTheCommentsUnfoldEndsAtOnceAndClicksNoMore) {
  set_config_key("browser.action_speeds.tiktok", "normal");
  // Counts input of any type on the reply links, and is polled from this thread while the task
  // clicks.
  const auto unfolded = [&] {
    return std::ranges::count_if(site.input(), [](const SiteInput& input) { return input.target == "replies"; });
  };
  Task<Json> reading([&] { return data("get-videos", {{"videos", {canonical(8)}}, {"num_comments", 40}}); });
  // The cancel has to fall in the middle of the unfolding, so the test waits for the first click
  // on a reply link.
  ASSERT_TRUE(eventually([&] { return unfolded() > 0; }, 90s));
  const Instant cancelled = Clock::now();
  reading.cancel();
  // The task throws instead of returning what it had read so far. The time limit below covers the
  // cancel and the wait for that error together.
  EXPECT_THAT(error_of([&] { reading.get(); }), HasSubstr("cancelled"));
  EXPECT_LT(Clock::now() - cancelled, 1500ms);
  // Judged by the page's time of each click, since the site hears of a click later on a busy machine. The page
  // answers only once it has run what came before, so no click after this moment was begun before the cancel.
  const double ended = tab.page()->evaluate_json("return performance.timeOrigin + performance.now()");
  // Gives a click that was still to come time to arrive, so that the count below would include it.
  std::this_thread::sleep_for(3500ms);
  EXPECT_EQ(std::ranges::count_if(
                site.input(), [&](const SiteInput& input) { return input.target == "replies" && input.at > ended; }),
            0);
}

// Runs get-videos in a process of its own that stalls in its video download.
void read_with_stalled_video() {
  TlsServer server;
  TikTokSite site{server};
  site.set({.video_host = VideoHost::Stalls});
  TestTab tab{server};
  // Its browser outlives it, and is ended by the test.
  write_file(home() / "browser.pid", std::to_string(tab.browser().pid()));
  // The handler is not expected to get past the stalled download, so the browser's pid has to be
  // on disk before it starts.
  for (const SiteCommand& row : tiktok::tiktok_commands())
    if (row.name == "get-videos")
      row.handler(tab.page(), {{"videos", {canonical(9)}}, {"num_comments", 0}, {"download_media", true}}, {});
}

TEST(TikTokKilled, AProgramKilledWhileAVideoDownloadsLeavesNoHalfFileAndTheNextReadWorks) {
  // Nothing of the site or browser exists in this process before the child is started, so the two
  // share only the home folder.
  const Path runs = home() / ".vemra";
  const auto files_named = [&](std::string_view suffix) {
    // The suffix is compared with the whole path, so "video.mp4" does not match a temporary that
    // ends in ".tmp". The folder may not exist yet when the polling starts, which then gives an
    // empty list.
    std::vector<Path> found;
    if (fs::exists(runs))
      for (const auto& entry : fs::recursive_directory_iterator(runs))
        if (entry.path().string().ends_with(suffix)) found.push_back(entry.path());
    return found;
  };
  {
    ForkedProcess reading(read_with_stalled_video);
    // The video's temporary, which stalls half-way. The poster's is renamed into place as soon as it is whole, and may
    // be gone by the time it is measured.
    const auto video_half_written = [&] {
      return std::ranges::any_of(files_named(".tmp"), [](const Path& path) {
        // A file may vanish between listing and measuring. The error code keeps file_size from
        // throwing, but the size returned on failure is the largest possible number, so "> 0"
        // alone would accept it and "!gone" is needed as well.
        std::error_code gone;
        return contains(path.string(), "/site_media/") && path.filename().native().starts_with("video.mp4.") &&
               fs::file_size(path, gone) > 0 && !gone;
      });
    };
    ASSERT_TRUE(eventually(video_half_written, 120s));
    // The reading process is killed before its browser, so it gets no chance to notice the loss
    // and tidy up.
    reading.kill();
    // The browser survives its parent. The negated number below sends the signal to the whole
    // process group, so its helper processes end too, and the check makes sure that a number was
    // read first.
    const auto browser = parse_number<pid_t>(read_file(home() / "browser.pid"));
    ASSERT_TRUE(browser);
    ::kill(-*browser, SIGKILL);
  }
  // The final name may appear only for a whole file. Any notes written before the kill have to be
  // complete JSON.
  EXPECT_THAT(files_named("video.mp4"), IsEmpty());
  for (const Path& notes : files_named("notes.json")) EXPECT_NO_THROW(parse_json(read_file(notes))) << notes;

  // The second read uses a new server and tab but the same home and the same video, so it runs
  // beside whatever the killed process left behind.
  TlsServer server;
  TikTokSite site{server};
  TestTab tab{server};
  for (const SiteCommand& row : tiktok::tiktok_commands()) {
    if (row.name != "get-videos") continue;
    const Json reply =
        row.handler(tab.page(), {{"videos", {canonical(9)}}, {"num_comments", 0}, {"download_media", true}}, {});
    EXPECT_EQ(reply["data"]["failures"], 0) << reply["data"];
    EXPECT_EQ(read_file(text_at(reply["data"]["videos"][0]["entity"]["video"], "local_path")), site.video_bytes());
  }
}

TEST_F(TikTokTools, MediaWorkReadsOnlyTheFilesThatItSavedItself) {
  LocalSpeech speech{server};
  // A real video, but outside the processor's folder, so only its location speaks against reading
  // it.
  write_file(home() / "secret.mp4", site.video_bytes());
  const MediaProcessor processor(home() / "site_media", {.transcribe_enabled = true});
  // The entry arrives with both local paths already set to that file, as if earlier work had saved
  // it. It has an address for the poster but none for the video.
  Json entry = {{"ok", true},
                {"entity",
                 {{"video_id", IDS[0]},
                  {"url", canonical(0)},
                  {"video",
                   {{"local_path", (home() / "secret.mp4").string()},
                    {"poster_local_path", (home() / "secret.mp4").string()},
                    {"poster_url", "https://p16-sign.tiktokcdn.com/obj/1.jpg"}}}}}};
  // Downloading is switched off, but transcription needs a file and so a media address is looked
  // for. The entry has none, which explains the download_error below.
  tiktok::enrich_video_result(
      {processor, *tab.page()}, entry,
      {.video = true, .asked = {.download_media = false, .ocr = false, .transcribe_audio = true}});
  const Json& video = entry["entity"]["video"];
  EXPECT_EQ(video["transcript_error"], "video local_path is missing");
  EXPECT_EQ(video["download_error"], "downloadable TikTok media URL not found on an allowed host");
  // The poster was fetched anew from its address: the path given in the entry would have led to
  // the video's bytes.
  EXPECT_EQ(read_file(text_at(video, "poster_local_path")), site.poster_bytes());
  // The foreign path is removed from the entry, not just ignored, and the empty request list shows
  // that no audio was sent to be transcribed.
  EXPECT_FALSE(video.contains("local_path"));
  EXPECT_THAT(speech.requests(), IsEmpty());
  EXPECT_EQ(entry["reason"], "transcription_failed");
}

}  // namespace
}  // namespace vemra::test
