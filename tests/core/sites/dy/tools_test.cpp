// The site's tools on a tab of a real browser against the fixture site, called as a run calls them.
#include "sites/dy/tools/tools.h"

#include "agent/records/run_dirs.h"
#include "async/task.h"
#include "media/background.h"
#include "sites/dy/page/runtime.h"
#include "sites/registry.h"
#include "support/dy/douyin_site.h"
#include "support/expectations.h"
#include "support/local_speech.h"
#include "support/media_samples.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

using namespace dy;

// Calls the tools with a run's context and decodes their replies as JSON. Each test has its own
// server, browser tab and run directory, and sets the site's switches to provoke the behaviour it
// needs.
class DouyinTools : public testing::Test {
 protected:
  DouyinTools() { context.media_generation = begin_background_media_generation(context.run_dir); }
  // This body runs before the members are destroyed, so no background media work is left using the
  // server or the context once they go.
  ~DouyinTools() override {
    cancel_all_background_media();
    wait_for_stopped_background_media();
  }

  Json call(std::string_view name, const Json& input) {
    // The name must be one of those in `tools`, since the result is dereferenced directly.
    const Tool& tool = *find_tool(tools, name);
    // The step number gives each call a directory of its own: tools/1, then tools/2. `media_dir`
    // therefore refers to the latest call.
    context.tool_dir = context.run_dir / "tools" / std::to_string(++context.current_step);
    return parse_json(tool.call(tool.effective_input(input), context).flat_text());
  }

  Json search(std::string_view query, size_t num = 10) {
    return call("search", {{"query", query}, {"num", num}, {"wait_seconds", 20}});
  }

  Json get_videos(Json videos, Json more = Json::object()) {
    // emplace keeps a value that is already there, so a test that asks for 8 comments gets 8 and
    // the others none.
    more.emplace("num_comments", 0);
    more["videos"] = std::move(videos);
    return call("get_videos", more);
  }

  // Lists the input events the site received as type:target, for example key:Enter. Events that
  // the browser doesn't mark as trusted, as is the case for those made by a script, get a suffix.
  std::vector<std::string> clicks_and_keys() const {
    std::vector<std::string> seen;
    for (const SiteInput& input : site.input()) {
      seen.push_back(fmt::format("{}:{}{}", input.type, input.target, input.trusted ? "" : " (untrusted)"));
    }
    return seen;
  }

  // Usable only after a `call`, which sets the tool directory.
  Path media_dir() const { return *context.tool_dir / "site_media"; }

  TlsServer server;
  DouyinSite site{server};
  TestTab tab{server};
  // The run directory lies in the temporary home. The constructor's body needs it to begin the
  // media generation.
  ToolContext context{"run", home() / "run"};
  Tools tools = dy_tools_with_llm_provider(tab.page(), nullptr);
};

// The search address alone is enough here: no typing takes place, and 25 cards are more than a
// search asks for by default in this fixture.
TEST_F(DouyinTools, SearchCollectsTheCardsOfTheSearchAddress) {
  const Json result = search("咖啡", 25);
  ASSERT_TRUE(is_true_at(result, "ok")) << result;
  EXPECT_EQ(result["submit"]["strategy"], "direct_search_url");
  EXPECT_EQ(result["count"], 25);
  EXPECT_EQ(result["reason"], "");
  for (const Json& card : result["cards"]) EXPECT_THAT(card["title"].get<std::string>(), StartsWith("咖啡视频 "));
  EXPECT_EQ(result["url"], "https://www.douyin.com/search/%E5%92%96%E5%95%A1?type=general");
}

// When the address ends on the home page, the tool works through its fallbacks. It types and
// presses Enter; if the keys are lost it sets the value and presses Enter; if Enter does nothing
// it clicks the button.
TEST_F(DouyinTools, SearchTypesIntoTheBoxWhenTheAddressLandsOnTheHomePage) {
  const struct {
    DouyinSwitches switches;
    std::string_view strategy;
  } cases[] = {
      {{.search_lands_on_home = true}, "input_type_enter"},
      {{.search_lands_on_home = true, .drops_keys = true}, "input_set_value_enter"},
      {{.search_lands_on_home = true, .ignores_enter = true}, "search_button_click"},
  };
  for (const auto& [switches, strategy] : cases) {
    site.set(switches);
    // Leaves the results of the previous case, so that they can't be taken for those of the next.
    tab.page()->navigate("about:blank");
    const Json result = search("咖啡", 3);
    EXPECT_EQ(result["submit"]["strategy"], strategy) << result["submit"];
    EXPECT_EQ(result["count"], 3) << strategy;
  }
  // Read once after all three cases, so each event below needs to come from just one of them.
  const std::vector<std::string> seen = clicks_and_keys();
  EXPECT_THAT(seen, testing::Contains("click:search-input"));
  EXPECT_THAT(seen, testing::Contains("key:咖"));
  EXPECT_THAT(seen, testing::Contains("key:Enter"));
  EXPECT_THAT(seen, testing::Contains("click:search-submit"));
  // Every event must look to the page like real input, including those of the fallbacks.
  EXPECT_THAT(seen, testing::Not(testing::Contains(testing::EndsWith("(untrusted)"))));
}

// The second query is the beginning of the first, so matching by prefix would accept the old
// results. The titles tell them apart: those of the first search don't start with 猫视频.
TEST_F(DouyinTools, ASearchRightAfterALongerOneTakesOnlyItsOwnCards) {
  ASSERT_TRUE(is_true_at(search("猫咪"), "ok"));
  const Json result = search("猫");
  ASSERT_TRUE(is_true_at(result, "ok")) << result;
  for (const Json& card : result["cards"]) EXPECT_THAT(card["title"].get<std::string>(), StartsWith("猫视频 "));
}

TEST_F(DouyinTools, SearchStopsAtAGateOrABlankPageWithoutSubmitting) {
  // A gate is reported as the reason for the failure, and no search is attempted past it.
  site.set({.verification = true});
  EXPECT_EQ(search("咖啡")["reason"], "challenge_required");
  site.set({.blank = true});
  // Starts from an empty tab so that the challenge page of the first half can't be read again.
  tab.page()->navigate("about:blank");
  const Json blank = search("咖啡");
  EXPECT_EQ(blank["reason"], "blank_or_throttled") << blank;
  EXPECT_EQ(blank["count"], 0);
  // No `submit` means that the tool stopped before trying any way of submitting.
  EXPECT_FALSE(blank.contains("submit"));
}

// The address is right but no card is recognised. The result still tells how the search was
// submitted, which separates changed markup from a search that was never sent.
TEST_F(DouyinTools, SearchWithChangedCardMarkupTimesOut) {
  site.set({.changed_cards = true});
  const Json result = search("咖啡");
  EXPECT_EQ(result["reason"], "search_navigation_timeout") << result;
  EXPECT_EQ(result["submit"]["strategy"], "direct_search_url");
}

// Follows a repair from start to end: the search fails and names the recovery, a probe finds the
// new markup, a script is saved in place of the tool, and the same call then succeeds. The last
// part shows that a page behind the sign-in wall can't be used to save one.
TEST_F(DouyinTools, ASearchThatNoLongerFindsCardsIsRepairedByASavedScript) {
  // The adapter's set replaces the plain one of the fixture because it includes `browser_script`.
  tools = find_native_site_adapter("dy").value().tools(tab.page(), nullptr);
  site.set({.changed_cards = true});
  const Json query = {{"query", "咖啡"}, {"num", 2}, {"wait_seconds", 20}};
  const Json failure = call("search", query);
  EXPECT_EQ(failure["reason"], "search_navigation_timeout");
  // The failure itself tells the model which tool to use for the repair.
  EXPECT_EQ(member(failure, "recovery").value("action", ""), "browser_script") << failure;

  // Looks for the changed markup before the repair relies on it.
  const Json probe = call("browser_script", {{"script", R"js(
    await vemra.waitFor(() => !!document.querySelector(".tile"));
    return vemra.evaluate(() => document.querySelectorAll(".tile").length))js"}});
  EXPECT_GT(member(probe, "result"), 0) << probe;
  // The script must return what `search` would: ok, the query and cards with an id, an address and
  // a title. It takes the query from `input`, so that it also works for later searches.
  const std::string repair = R"js(
    await vemra.navigate(`https://www.douyin.com/search/${encodeURIComponent(input.query)}?type=general`);
    await vemra.waitFor(() => !!document.querySelector(".tile"));
    const cards = await vemra.evaluate(() => [...document.querySelectorAll(".tile")].slice(0, 2).map((tile, index) =>
      ({video_id: String(index + 1), url: `https://www.douyin.com/video/${index + 1}`, title: tile.textContent})));
    return {ok: true, query: input.query, cards})js";
  // Runs the script on a sample input and, through `save_as`, puts it in place of `search`.
  const Json saved = call("browser_script", {{"script", repair}, {"input", query}, {"save_as", {{"tool", "search"}}}});
  ASSERT_TRUE(is_true_at(saved, "ok")) << saved;

  const Json repaired = call("search", query);
  // This key marks a result that came from the saved script and not from the built-in tool.
  EXPECT_TRUE(repaired.contains("_vemra_local_override")) << repaired;
  EXPECT_THAT(text_at(repaired["cards"][0], "title"), StartsWith("咖啡视频 "));

  site.set({.signed_in = false, .login_wall = true});
  tab.page()->navigate("https://www.douyin.com/");
  // The wall must be up before the script runs, or the refusal wouldn't be due to it.
  ASSERT_TRUE(
      eventually([&] { return is_true_at(douyin_page(*tab.page()).expect_object("pageState"), "login_required"); }));
  const Json refused =
      call("browser_script", {{"script", repair}, {"input", query}, {"save_as", {{"tool", "search"}}}});
  // The reply has to name the gate, so that the model doesn't take a missing sign-in for a broken
  // script.
  EXPECT_THAT(refused.dump(), HasSubstr("login_required")) << refused;
  EXPECT_FALSE(is_true_at(refused, "ok"));
}

// One call takes an id, an address with a query, a short link and a share address together. The
// results keep the order of the request, so the third entry is the work behind the short link,
// which is again work 0.
TEST_F(DouyinTools, GetVideosReadsWorksByIdAddressAndShareLinks) {
  const DouyinWork work = site.work(0);
  const Json result =
      get_videos({work.id, site.work(1).url() + "?modal_id=1", std::string(DouyinSite::SHORT_LINK),
                  fmt::format("https://www.iesdouyin.com/share/video/{}/", site.work(2).id), site.work(11).id},
                 {{"num_comments", 8}});
  ASSERT_TRUE(is_true_at(result, "ok")) << result;
  EXPECT_EQ(result["count"], 5);
  for (const Json& entry : result["videos"]) {
    EXPECT_TRUE(is_true_at(entry, "ok")) << entry;
  }
  const Json& entity = result["videos"][0]["entity"];
  EXPECT_EQ(entity["video_id"], work.id);
  EXPECT_EQ(entity["created_at"], "2024-03-10T01:30:00+08:00");
  // The replies that the panel unfolds count toward the comments asked for.
  EXPECT_EQ(entity["top_comments"].size(), 6u);
  EXPECT_EQ(result["videos"][2]["entity"]["video_id"], work.id);
  EXPECT_EQ(result["videos"][3]["entity"]["video_id"], site.work(2).id);
  // A work without comments gives an empty list, although 8 were asked for.
  EXPECT_EQ(result["videos"][4]["entity"]["top_comments"], Json::array());
}

TEST_F(DouyinTools, GetVideosSavesTheServedPosterAndVideo) {
  const DouyinWork work = site.work(1);
  const Json result = get_videos({work.id}, {{"download_media", true}});
  ASSERT_TRUE(is_true_at(result, "ok")) << result;
  const Json& video = result["videos"][0]["entity"]["video"];
  // The exact comparison leaves no room for an error beside the ok.
  EXPECT_EQ(result["videos"][0]["enrichment"], Json({{"ok", true}}));
  // Compares the bytes on disk with those served, so a cut or converted file fails.
  EXPECT_EQ(read_file(video["poster_local_path"].get<std::string>()), site.cover_bytes());
  EXPECT_EQ(read_file(video["local_path"].get<std::string>()), site.video_bytes());
  EXPECT_EQ(Path(video["poster_local_path"].get<std::string>()).filename(), "post.jpg");
  // The video's name begins with the work's id, whereas the poster has a fixed name.
  EXPECT_THAT(Path(video["local_path"].get<std::string>()).filename().native(), StartsWith(work.id + "_"));
}

// The transcript must reach both the reply to the model and the note kept for the run.
TEST_F(DouyinTools, GetVideosTranscribesTheAudioStreamForTheModelAndTheArchive) {
  // Set up before the tool is called, because the speech service has to be there when
  // transcription starts.
  LocalSpeech speech{server};
  const std::string speaking = sample_video();
  // The sample serves as both video and audio, since it holds speech; the saved audio is compared
  // with the same bytes.
  site.set_media(speaking, speaking, site.cover_bytes());
  const Json result = get_videos({site.work(3).id}, {{"transcribe_audio", true}});
  ASSERT_TRUE(is_true_at(result, "ok")) << result;
  const Json& video = result["videos"][0]["entity"]["video"];
  EXPECT_EQ(video["transcript"], LocalSpeech::TRANSCRIPT);
  EXPECT_EQ(Path(text_at(video, "audio_local_path")).filename(), "audio.m4a");
  EXPECT_EQ(read_file(text_at(video, "audio_local_path")), speaking);
  // Exactly one request, so the audio isn't sent twice.
  ASSERT_EQ(speech.requests().size(), 1u);
  EXPECT_THAT(speech.requests()[0].dump(), HasSubstr("audio.m4a"));
  // Notes are found by the site's id and the work's id, joined by a colon.
  EXPECT_THAT(context.notes().recorded_note("dy:" + site.work(3).id).dump(), HasSubstr(LocalSpeech::TRANSCRIPT));
}

// Cancels a download in the middle, then lets the server finish, and looks for anything left
// behind.
TEST_F(DouyinTools, CancellingADownloadLeavesNoFileAndArchivesNothing) {
  // 8 << 20 is 8388608 bytes. Bytes 4 to 7 say ftyp, as at the start of an MP4 file, so the
  // content looks like a video.
  site.set_media(std::string(8 << 20, 'v').replace(4, 4, "ftyp"), site.audio_bytes(), site.cover_bytes());
  // The server holds this work's media back until release_media, which keeps the download open for
  // as long as the test needs.
  site.edit_work(4, [](DouyinWork& work) { work.media = DouyinMedia::Held; });
  {
    // The task is destroyed at the end of this block, while the download is still held, and that
    // is what cancels the reading.
    Task<void> reading([&] { get_videos({site.work(4).id}, {{"download_media", true}}); });
    // Waits until two downloads have reached the site, so that the cancellation meets a transfer
    // under way and not one yet to start.
    ASSERT_TRUE(eventually([&] { return site.downloads().size() >= 2; }));
  }
  site.release_media();
  size_t files = 0;
  // The directory may not exist after a cancelled call, and iterating over a missing one throws.
  if (fs::exists(media_dir())) {
    for (const auto& file : fs::recursive_directory_iterator(media_dir())) files += file.path().extension() == ".mp4";
  }
  EXPECT_EQ(files, 0u);
  // A work that was not read to the end must not appear in the run's notes.
  EXPECT_FALSE(context.notes().recorded_note("dy:" + site.work(4).id).is_object());
}

// A wall can show briefly while a page loads, so the tool must see it stay for a while. The lower
// bound of 3 seconds fails if the first sight of it ends the wait.
TEST_F(DouyinTools, ASignInWallOnAWorkEndsTheWaitOnlyOnceItHasStayed) {
  site.set({.signed_in = false, .login_wall = true});
  const Instant start = Clock::now();
  const Json result = get_videos({site.work(5).id});
  EXPECT_EQ(result["videos"][0]["reason"], "login_required") << result;
  EXPECT_GE(Clock::now() - start, 3s);
}

// Each case serves something other than one plain video file. The work is still read, but its
// entry carries the download's failure and no path.
TEST_F(DouyinTools, GetVideosFailsAVideoThatIsNoSingleFileOfTheSite) {
  // Too many redirects give the same error as one that leaves the allowed hosts. The size limit of
  // 134217728 bytes is 128 MiB.
  const struct {
    DouyinMedia media;
    std::string_view error;
  } cases[] = {
      {DouyinMedia::Hls, "HLS playlists are not supported as downloadable MP4 media"},
      {DouyinMedia::Html, "unexpected media content type: text/html"},
      {DouyinMedia::RedirectedOffList, "media redirect left the allowed host set"},
      {DouyinMedia::FiveRedirects, "media redirect left the allowed host set"},
      {DouyinMedia::OverCap, "media response exceeds the 134217728 byte limit"},
  };
  for (const auto& [media, error] : cases) {
    // The same work is changed for each case, so the media is all that differs between them.
    site.edit_work(2, [&](DouyinWork& work) { work.media = media; });
    const Json result = get_videos({site.work(2).id}, {{"download_media", true}});
    const Json& entry = result["videos"][0];
    EXPECT_EQ(entry["reason"], "media_download_failed") << entry;
    EXPECT_THAT(text_at(entry["enrichment"], "error"), HasSubstr(error));
    EXPECT_FALSE(entry["entity"]["video"].contains("local_path"));
    size_t videos = 0;
    // Each call has its own media directory, so this counts the files of the current case alone.
    for (const auto& file : fs::recursive_directory_iterator(media_dir())) videos += file.path().extension() == ".mp4";
    EXPECT_EQ(videos, 0u) << error;
  }
}

// Asking for 25 cards makes the tool scroll the grid. Without a number it returns what the first
// screen holds, which is some cards but fewer than 10.
TEST_F(DouyinTools, AuthorScanGathersTheLazyGridAndTheWholeHeader) {
  const DouyinCreator creator = site.creator(0);
  const Json result = call("author_scan", {{"author", creator.sec_uid}, {"num", 25}});
  ASSERT_TRUE(is_true_at(result, "ok")) << result;
  const Json& profile = result["profile"];
  EXPECT_EQ(profile["video_cards"].size(), 25u);
  EXPECT_EQ(profile["handle"], "coffee_ming");
  // Equality with the creator's full text shows that the bio was unfolded before it was read.
  EXPECT_EQ(profile["bio"], creator.bio);
  EXPECT_EQ(profile["gender"], "female");
  EXPECT_EQ(profile["age"], "36");

  const Json first_screen = call("author_scan", {{"author", creator.url()}});
  ASSERT_TRUE(is_true_at(first_screen, "ok")) << first_screen;
  EXPECT_GT(first_screen["profile"]["video_cards"].size(), 0u);
  EXPECT_LT(first_screen["profile"]["video_cards"].size(), 10u);
}

TEST_F(DouyinTools, AuthorScanRefreshesARefusedWorksListOnce) {
  // One refusal is used up by the first load, so the tool's single refresh gets the list.
  site.set({.refused_works_lists = 1});
  EXPECT_TRUE(is_true_at(call("author_scan", {{"author", site.creator(0).sec_uid}, {"num", 5}}), "ok"));
  // Two refusals cover the first load and the refresh, so the tool has to give up.
  site.set({.signed_in = false, .refused_works_lists = 2});
  tab.page()->navigate("about:blank");
  const Json refused = call("author_scan", {{"author", site.creator(0).sec_uid}, {"num", 5}});
  EXPECT_EQ(refused["reason"], "author_videos_refused") << refused;
  // The state tells that nobody is signed in, a hint to why the list was refused, and the header
  // that did load is still returned.
  EXPECT_EQ(refused["state"]["logged_out"], true);
  EXPECT_EQ(refused["profile"]["handle"], "coffee_ming");
}

// Videos carry the reason in their own entry, because one call may read several, while the author
// scan has it at the top.
TEST_F(DouyinTools, TheVerificationPageIsAChallengeEverywhere) {
  site.set({.verification = true});
  EXPECT_EQ(get_videos({site.work(0).id})["videos"][0]["reason"], "challenge_required");
  EXPECT_EQ(call("author_scan", {{"author", site.creator(0).sec_uid}})["reason"], "challenge_required");
}

// The site starts behind the wall and a second thread signs the user in after a second, while the
// tool waits in this one.
TEST_F(DouyinTools, TheLoginWaitAnswersOnceTheUserHasSignedIn) {
  site.set({.signed_in = false, .login_wall = true});
  tab.page()->navigate("https://www.douyin.com/");
  const Tools login = douyin_login_tools(tab.page(), nullptr);
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0].name, "wait_for_douyin_login");
  std::thread signing_in([&] {
    std::this_thread::sleep_for(1s);
    // The default switches stand for a signed-in user without a wall.
    site.set({});
  });
  const Instant start = Clock::now();
  const Json answer = parse_json(login[0].call(Json::object(), context).flat_text());
  // Joined before the checks, because destroying a thread that is still joinable ends the program.
  signing_in.join();
  EXPECT_EQ(answer["message"], "Douyin login detected. Re-run the original tool and continue.");
  // The bound shows that the tool notices the sign-in soon after it happens and doesn't sit out a
  // long wait.
  EXPECT_LT(Clock::now() - start, 5s);
}

// Someone at this machine can't sign in to a browser that runs elsewhere, so the tool has to
// answer without waiting.
TEST_F(DouyinTools, TheLoginWaitRefusesAtOnceInAHostedBrowser) {
  // A copy of the real tab's connection with the remote flag set, so no hosted browser is needed.
  PageConnection hosted = tab.page()->connection();
  hosted.remote_browser = true;
  // Borrowed, because the tab belongs to the fixture, which still uses and closes it.
  const auto page = std::make_shared<PageSession>(nullptr, hosted, TabOwnership::Borrowed);
  const Json answer = parse_json(douyin_login_tools(page, nullptr)[0].call(Json::object(), context).flat_text());
  EXPECT_EQ(answer, Json({{"logged_in", false},
                          {"remote_browser", true},
                          {"message", "The hosted Douyin session cannot be signed in by the local user."}}));
  // The answer comes from the connection alone; no page of the site was opened.
  EXPECT_TRUE(site.loaded_pages().empty());
}

// Nobody signs in here, so the wait can end only through the browser's death. That must surface as
// an exception and not as an answer that the user is signed out.
TEST_F(DouyinTools, TheLoginWaitEndsWithAnErrorWhenTheBrowserCloses) {
  site.set({.signed_in = false});
  tab.page()->navigate("https://www.douyin.com/");
  // A jthread joins when it is destroyed, so it finishes before the fixture's tab goes away.
  std::jthread closing([&] {
    std::this_thread::sleep_for(1s);
    tab.browser().kill();
  });
  EXPECT_ANY_THROW(douyin_login_tools(tab.page(), nullptr)[0].call(Json::object(), context));
}

// Calls the commands as the registry offers them, without the fixture's `call`, and checks what
// each leaves behind.
TEST_F(DouyinTools, CommandsRunThroughTheirHandlersAndOnlyGetVideosCarriesTheRun) {
  const NativeSiteAdapter row = find_native_site_adapter("dy").value();
  const auto run = [&](std::string_view name, const Json& arguments) {
    // Finds the command by its exact name, which may use a hyphen, as in get-videos, or an
    // underscore, as in page_state. It must exist in the row.
    return std::ranges::find(row.commands, name, &SiteCommand::name)->handler(tab.page(), arguments, {});
  };
  const Json videos = run("get-videos", {{"videos", {site.work(0).id}}, {"num_comments", 0}});
  EXPECT_TRUE(member(videos, "data").contains("run")) << videos;
  // The command has a run directory of its own, whose manifest must be closed as completed.
  EXPECT_EQ(read_json_file(Path(text_at(videos, "run_dir")) / TOOL_MANIFEST_FILE)["status"], "completed");
  // One work was read, so the run holds one note.
  EXPECT_EQ(load_notes(text_at(videos, "run_dir")).size(), 1u);
  const Json state = run("page_state", {{"wait_seconds", 30}});
  // Reading the page's state archives nothing, so its data mentions no run.
  EXPECT_FALSE(member(state, "data").contains("run"));
  EXPECT_EQ(member(state, "data", "site"), "dy") << state;
}

}  // namespace
}  // namespace vemra::test
