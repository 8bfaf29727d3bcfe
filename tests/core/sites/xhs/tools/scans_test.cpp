/*
 * Runs the scanning tools against a served site and compares what a scan leaves behind: the lean
 * answer for the model, the full artifact that the answer points to, and the notes recorded in the
 * run directory. A test first sets the site's switches or edits its notes, then calls a tool
 * through the fixture, and last compares the results with the pages that the site was asked for.
 * Tests that expect downloaded media switch to the default tool set before their first call.
 */
#include "support/cloud_speech.h"
#include "support/media_samples.h"
#include "tool_fixture.h"
#include "util/text.h"

namespace vemra::test {
namespace {

using XhsScans = XhsTools;

// The count is asserted before the loop, so an empty or short manifest cannot pass for want of
// entries to compare. A failed ASSERT leaves only this helper, and the calling test goes on.
void expect_manifest_agrees_with_disk(const Json& lean, size_t count) {
  const Json manifest = read_json_file(text_at(lean, "media_manifest_path"));
  EXPECT_EQ(lean["media_manifest_count"], count);
  ASSERT_EQ(manifest.size(), count);
  for (const Json& asset : manifest) {
    ASSERT_EQ(asset["download_status"], "downloaded") << asset;
    EXPECT_EQ(asset["size_bytes"], fs::file_size(text_at(asset, "local_path")));
  }
}

TEST_F(XhsScans, SearchArchivesEachNoteAndAnswersLeanlyWithAPointerToTheRest) {
  use_default_set();
  std::mutex mutex;
  std::map<ToolProgressPhase, std::vector<std::string>> progress;
  // The lock lets events come from several threads. Grouping by phase keeps the order within a
  // phase comparable even when reading and OCR overlap.
  context_.progress_sender = [&](const ToolProgressEvent& event) {
    const std::lock_guard lock(mutex);
    progress[event.phase].push_back(fmt::format("{} {}/{}", to_string(event.status), event.current, event.total));
  };

  Json lean = search(2, {{"num_comments", 5}, {"filters", {{"note_type", "图文"}}}});

  EXPECT_FALSE(lean.contains("ok") || lean.contains("filters") || lean.contains("search")) << lean;
  ASSERT_EQ(lean["notes"].size(), 2);
  EXPECT_EQ(lean["notes"][1]["entity"]["title"], site_.note(1).title);
  EXPECT_THAT(text_at(lean["notes"][1]["entity"], "url"), HasSubstr("xsec_token="));
  // Four assets for two notes, the same number that the scan's own image statistics give below.
  expect_manifest_agrees_with_disk(lean, 4);

  // The details that the lean answer leaves out, such as the active filters and the OCR errors,
  // are looked up in the artifact.
  Json full = artifact_of(lean);
  EXPECT_EQ(full["ok"], true);
  EXPECT_EQ(full["filters"]["active"]["note_type"], "图文");
  EXPECT_EQ(full["notes"][0]["entity"]["top_comments_wait"]["returned_total"], 5);
  EXPECT_TRUE(full["notes"][0]["entity"]["images"][0].contains("ocr_error"));
  EXPECT_FALSE(full["search"]["cards"][0].contains("already_analyzed"));

  EXPECT_EQ(archived_ids(), ids({0, 1}));
  EXPECT_TRUE(fs::exists(context_.run_dir / text_at(archived(0)["media"][1], "src")));
  // The first number counts the notes already finished, so the second note starts at 1/2 and
  // completes at 2/2.
  EXPECT_THAT(
      progress[ToolProgressPhase::Reading],
      ElementsAre("item_started 0/2", "item_completed 1/2", "item_started 1/2", "item_completed 2/2", "finished 2/2"));
  EXPECT_THAT(progress[ToolProgressPhase::Ocr], testing::Contains("item_completed 2/2"));
  EXPECT_EQ(read_json_file(*context_.tool_dir / "stats/scan.json")["summary"]["images"], 4);
  EXPECT_EQ(split_lines(read_file(*context_.tool_dir / "stats/search.jsonl")).size(), 5);
}

TEST_F(XhsScans, ARepeatedSearchAnswersFromTheHistoryWithoutAClick) {
  search(2);
  EXPECT_EQ(artifact_of(search(1))["notes"][0]["skipped"]["reason"], "already_processed");
  // A new context with its own run directory stands for a later run. Within the first run the
  // repeated note was skipped as already_processed; here the notes are known only from the
  // history, and the reason becomes already_analyzed.
  context_ = ToolContext("later", home() / "later");

  Json lean = search(2);

  EXPECT_EQ(lean["notes"][1]["entity"]["content"], archived(1)["content"]);
  EXPECT_EQ(artifact_of(lean)["notes"][1]["skipped"]["reason"], "already_analyzed");
  // Three searches, yet each of the two notes was requested once.
  EXPECT_EQ(site_.requested_notes(), ids({0, 1}));
}

TEST_F(XhsScans, APreviewOpensNoNoteAndBothModesOwnUpToAFilterThatFailed) {
  // The site lacks the group that the distance filter needs. Both modes must report that failure
  // and still return results, the preview its 25 cards and the scan its note.
  site_.set({.missing_filter_group = "位置距离"});
  const Json filters = {{"distance", "同城"}};

  Json preview = search(25, {{"preview", true}, {"ocr", true}, {"filters", filters}});
  ASSERT_EQ(preview["cards"].size(), 25);
  EXPECT_THAT(text_at(preview["cards"][0], "url"), HasSubstr("xsec_token="));
  EXPECT_FALSE(preview["cards"][0].contains("cover_url"));
  EXPECT_TRUE(artifact_of(preview)["cards"][0].contains("ocr_error"));
  EXPECT_EQ(preview["filters"]["error"], "filter_option_not_found");
  EXPECT_THAT(site_.requested_notes(), IsEmpty());

  Json scan = search(1, {{"filters", filters}});
  EXPECT_EQ(scan["filters"]["ok"], false);
  EXPECT_EQ(scan["notes"].size(), 1);
}

TEST_F(XhsScans, AuthorScanScrollsTheProfileAndGetNotesReadsItsCardsByTheirTokens) {
  Json preview = call("author_scan", {{"author_id", XHS_AUTHOR.id}, {"num_notes", 25}, {"preview", true}});
  EXPECT_EQ(preview["profile"]["display_name"], XHS_AUTHOR.name);
  const Json cards = preview["profile"]["note_cards"];
  ASSERT_EQ(cards.size(), 25);

  Json locators;
  // The first, middle and last of the 25 cards, so that tokens from cards found by scrolling are
  // tried as well.
  for (const size_t index : {0, 12, 24}) {
    locators.push_back({{"note_id", cards[index]["note_id"]}, {"xsec_token", cards[index]["xsec_token"]}});
  }
  Json lean = call("get_notes", {{"notes", locators}, {"num_comments", 1}});
  EXPECT_FALSE(lean.contains("ok") || lean.contains("media_manifest_path")) << lean;
  EXPECT_EQ(lean["notes"][2]["entity"]["title"], cards[24]["title"]);
  EXPECT_EQ(lean["notes"][2]["entity"]["top_comments"].size(), 1);
  EXPECT_EQ(archived_ids().size(), 3);
}

TEST_F(XhsScans, AnAuthorIdStaysOneSegmentOfTheAddress) {
  // The id holds the characters that would otherwise climb out of the profile path, open a query
  // or start a fragment. Only the requested address matters here, so the answer is dropped.
  call("author_scan", {{"author_id", "../../explore?x#y"}, {"preview", true}});
  EXPECT_THAT(site_.loaded_pages().back(), StartsWith("/user/profile/..%2F..%2Fexplore%3Fx%23y"));
}

TEST_F(XhsScans, GetNotesGoesOnPastANoteThatItCannotRead) {
  const SiteNote note = site_.note(0);
  Json lean = call(
      "get_notes",
      {{"num_comments", 0},
       {"notes", {{{"note_id", "../x"}, {"xsec_token", "t"}}, {{"note_id", note.id}, {"xsec_token", note.token}}}}});

  EXPECT_EQ(lean["ok"], false);
  EXPECT_EQ(lean["reason"], "note_read_failed");
  EXPECT_EQ(artifact_of(lean)["notes"][0]["error"], "note_id must be non-empty ASCII letters/digits");
  EXPECT_EQ(archived_ids(), ids({0}));
}

TEST_F(XhsScans, ACardThatOpensAnotherNoteIsNeverArchivedAndThreeInARowEndTheSearch) {
  XhsSwitches switches;
  // Cards 1 to 3 lead to note 40. Note 0 is read as usual, then three mismatches in a row end the
  // search well before its ten notes, and neither the archive nor the history takes in the wrong
  // note.
  for (const std::string& id : ids({1, 2, 3})) switches.card_opens[id] = site_.note(40).id;
  site_.set(switches);

  Json lean = search(10);

  EXPECT_EQ(lean["reason"], "consecutive_note_failures");
  EXPECT_THAT(text_at(artifact_of(lean)["notes"][1], "error"), StartsWith("stale_note: expected " + site_.note(1).id));
  EXPECT_EQ(archived_ids(), ids({0}));
  EXPECT_EQ(xhs::XhsHistoryStore::open_default().snapshot().size(), 1);
}

struct RateLimit : XhsTools, testing::WithParamInterface<std::string> {};

TEST_P(RateLimit, StopsTheScanAtItsNoteAndKeepsThoseBefore) {
  // Two notes load and the third is blocked, so the answer has three entries while the archive has
  // two.
  site_.set({.block_after_notes = 2});

  // Search and author_scan share one input that carries the keys of both, which spares a separate
  // case for each.
  Json lean =
      GetParam() == "get_notes"
          ? get_notes(10)
          : call(GetParam(), {{"query", "咖啡"}, {"author_id", XHS_AUTHOR.id}, {"num_notes", 10}, {"num_comments", 0}});

  EXPECT_EQ(lean["ok"], false);
  EXPECT_EQ(lean["reason"], "rate_limited");
  EXPECT_EQ(lean["recovery_tool"], "wait_for_rate_limit");
  EXPECT_EQ(lean["notes"].size(), 3);
  EXPECT_EQ(archived_ids(), ids({0, 1}));
  const auto requested = site_.requested_notes();
  // Counted as a set, so that a repeated request for the blocked note does not matter, while a
  // request for a fourth note would.
  EXPECT_EQ(std::set(requested.begin(), requested.end()).size(), 3);
}

// The tool's name becomes the test's suffix. GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(XhsScans, RateLimit, testing::Values("search", "author_scan", "get_notes"),
                         [](const auto& row) { return row.param; });

TEST_F(XhsScans, VideosArriveAfterTheAnswerAndAreFetchedOnlyOnce) {
  use_default_set();
  // The held video cannot finish before release_videos, which makes the loading and pending states
  // below certain to be seen.
  make_video(0, SiteVideo::Held);
  make_video(1, SiteVideo::Missing);

  const Json lean = get_notes(2);
  EXPECT_EQ(video_of(0)["status"], "loading");
  EXPECT_EQ(read_json_file(text_at(lean, "media_manifest_path"))[0]["download_status"], "pending");

  site_.release_videos();
  // Only the second video is waited for. The first is read right after, so the test counts on its
  // being finished by then.
  ASSERT_TRUE(eventually([&] { return video_of(1)["status"] == "failed"; }));
  EXPECT_THAT(text_at(video_of(1), "error"), HasSubstr("404"));
  const Json video = video_of(0);
  EXPECT_FALSE(video.contains("status"));
  EXPECT_EQ(read_file(context_.run_dir / text_at(video, "src")), site_.video_bytes());

  // Reading the note again must keep the finished file and not put the video back to loading.
  get_notes(1);
  EXPECT_EQ(video_of(0)["src"], video["src"]);
  EXPECT_FALSE(video_of(0).contains("status"));
}

TEST_F(XhsScans, NoVideoStaysLoadingWhenANewerTaskHasStoppedTheDownloads) {
  use_default_set();
  make_video(0, SiteVideo::Served);
  // Subscribed before the scan, so that the event for its note cannot be missed. The downloads are
  // also stopped beforehand, and the note therefore meets a background that is already stopped.
  auto events = subscribe_background_media_events();
  cancel_all_background_media();

  get_notes(1);

  EXPECT_FALSE(video_of(0).contains("status") || video_of(0).contains("src")) << video_of(0);
  EXPECT_EQ(with_timeout(30s, [&] { return events->receive(); })->note_id, site_.note(0).id);
}

TEST_F(XhsScans, ATranscriptReachesTheModelTheArchiveAndTheHistory) {
  CloudService cloud(server_);
  CloudSpeech speech(server_, cloud);
  cloud.sign_in();
  speech.transcribe_as("先磨豆再注水");
  site_.set_video_bytes(sample_video());
  make_video(0, SiteVideo::Served);
  use_default_set();

  // Asking for a transcript changes the timing: the manifest must show no pending asset once the
  // answer is there.
  Json lean = search(2, {{"transcribe_audio", true}});

  EXPECT_EQ(lean["notes"][0]["entity"]["audio_transcript"], "先磨豆再注水");
  EXPECT_EQ(archived(0)["transcript"], "先磨豆再注水");
  EXPECT_TRUE(xhs::XhsHistoryStore::open_default().get(site_.note(0).id)->transcribed);
  expect_manifest_agrees_with_disk(lean, 4);
}

}  // namespace
}  // namespace vemra::test
