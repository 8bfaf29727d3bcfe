/*
 * Measures the archiving of what a site returns: adding cards, waiting for previews, downloading
 * videos and merging comments. The `Archive` fixture plays the site, with `serve` choosing a
 * response by path, and its `read` stores a result and then schedules the preview videos. The
 * downloads run in the background, so the tests wait for an event or pause before they look.
 */
#include "async/sleep.h"
#include "bench/support/report.h"
#include "media/background.h"
#include "sites/common/archive/merge.h"
#include "sites/common/archive/persist.h"
#include "sites/common/archive/preview_videos.h"
#include "sites/common/archive/video_file.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "support/videos/video_site.h"
#include "util/json_file.h"

namespace vemra::bench {
namespace {

// Ids run from `first` to `first + count - 1`, so `cards(0, 2000)` and `cards(2000, 100)` share
// none.
Json cards(int first, int count) {
  Json list = Json::array();
  for (int id = first; id < first + count; ++id) {
    list.push_back({{"id", std::to_string(id)},
                    {"url", fmt::format("https://www.tiktok.com/@ann/video/{}", id)},
                    {"title", std::string(200, 't')},
                    {"author", "Ann"},
                    {"likes", "1.2K"},
                    {"video_url", fmt::format("https://v.tiktokcdn.com/{}", id)}});
  }
  return list;
}

const std::string& twenty_mebibytes() {
  // Built on first use and kept, so later transfers do not pay for making the bytes.
  static const std::string bytes = test::mp4_bytes(20 << 20);
  return bytes;
}

class Archive : public testing::Test {
 protected:
  Archive() { context.media_generation = begin_background_media_generation(context.run_dir); }

  static void serve(const test::Request& request, test::Response& response) {
    if (request.path == "/twenty") return response.send(200, twenty_mebibytes(), "video/mp4");
    // The videos of `cards` have paths such as `/7`, so their downloads hang and the notes keep
    // waiting.
    if (request.path != "/large") return response.stall();
    const std::string mebibyte = test::mp4_bytes(1 << 20);
    response.begin(200, "video/mp4");
    // Sent one mebibyte at a time, because the site runs in the process whose peak memory is
    // measured.
    for (int sent = 0; sent < 256; ++sent) response.write(mebibyte);
  }

  void read(const Json& result) {
    persist_site_tool_result(context, "tiktok", "videoCards", result);
    schedule_background_preview_videos(site.page(), "https://www.tiktok.com/", context, "tiktok", "videoCards", result);
  }

  test::VideoSite site{"www.tiktok.com", "v.tiktokcdn.com", serve};
  ToolContext context{"run", test::home() / "run"};
  // Declared after `site`, whose runtime it takes, and so destroyed before it.
  BackgroundMediaScope scope{site.runtime()};
};

TEST_F(Archive, AddingCards) {
  persist_site_tool_result(context, "tiktok", "videoCards", cards(0, 2000));
  const Json stored = load_notes(context.run_dir);
  int next_id = 2000;
  const Sample add_cards = [&] {
    // Each round gets new ids, 2000 to 2099 and then 2100 to 2199, so cards are added and not
    // updated. They are made outside the timed part.
    const Json result = cards(std::exchange(next_id, next_id + 100), 100);
    return timed([&] { read(result); })();
  };
  compare({.name = "archive 100 cards among 2,000 / one write of the archive", .at_most = 4, .rounds = 3}, add_cards,
          timed([&] { write_json_atomic(test::home() / "plain.json", stored); }));
}

TEST_F(Archive, WaitingNotes) {
  const auto threads_after = [&](const Json& result) {
    read(result);
    sleep_for(500ms);
    // Linux lists each thread of the process as one entry here.
    return std::distance(fs::directory_iterator("/proc/self/task"), {});
  };
  const auto few = threads_after(cards(0, 5));
  // The five notes from before still wait, so 495 more make 500. `few` must be taken first.
  report_ratio({"threads with 500 waiting notes / with 5", 1, "threads"}, threads_after(cards(5, 495)), few);
}

TEST_F(Archive, ALargeVideo) {
  const double before = peak_memory_during([] {});
  const double peak = peak_memory_during(
      [&] { fetch_video_file(*site.page(), "tiktok", "https://v.tiktokcdn.com/large", test::home() / "large.mp4"); });
  report_figure({"memory added by a 256 MB video", 32, "MiB"}, peak - before);
}

// The whole of a background download, from the read to the record that names the file, against the bare transfer
// through the run's tab, as the downloads were made before they had a tab of their own.
TEST_F(Archive, ATwentyMebibyteVideoInItsOwnTab) {
  // Subscribed before the first download, so that no event is missed.
  const auto events = subscribe_background_media_events();
  int note = 0;
  const Sample own_tab = [&] {
    // A new id each round, so that the note has no video yet.
    const Json card = {{"id", std::to_string(++note)}, {"url", "u"}, {"video_url", "https://v.tiktokcdn.com/twenty"}};
    const double millis = timed([&] {
      read(Json::array({card}));
      EXPECT_EQ(events->receive()->note_id, fmt::format("tiktok:{}", note));
    })();
    EXPECT_EQ(fs::file_size(context.run_dir / fmt::format("site_media/tiktok_{}/video.mp4", note)), 20 << 20);
    // Removed outside the timed part, so that the files do not pile up over the rounds.
    fs::remove_all(context.run_dir / "site_media");
    return millis;
  };
  const Sample through_the_page = timed([&] {
    site.page()->fetch_file_with_browser("https://v.tiktokcdn.com/twenty", test::home() / "twenty.mp4",
                                         {"tiktokcdn.com"}, 512 << 20);
  });
  compare({"20 MiB video downloaded in the background / fetched through the run's tab", 1.2}, own_tab,
          through_the_page);
}

Sample merging_comments(int count) {
  Json::array_t comments;
  for (int id = 0; id < count; ++id) comments.push_back({{"comment_id", std::to_string(id)}, {"text", "a comment"}});
  return timed([comments] {
    Json record = Json::object();
    merge_comments(record, comments);
    // The second merge meets only ids that the record already holds, so new and known comments are
    // both timed.
    merge_comments(record, comments);
  });
}

TEST(Merge, OfComments) {
  // Ten times the comments may take 15 times as long. Comparing each comment with each other one
  // would take about 100 times.
  compare({"merge 10,000 comments / 1,000", 15}, merging_comments(10'000), merging_comments(1000));
}

}  // namespace
}  // namespace vemra::bench
