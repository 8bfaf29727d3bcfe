#include "async/one_shot.h"
#include "media/background.h"
#include "sites/common/archive/interrupted_downloads.h"
#include "sites/common/archive/persist.h"
#include "sites/common/archive/preview_videos.h"
#include "sites/common/archive/site_media.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "support/videos/video_site.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// Declared before the site, whose handlers use it.
struct MediaHost {
  OneShot<> gate;
  std::atomic<int> stalled = 0;

  void serve(const Request& request, Response& response) {
    if (request.path == "/page") return response.send_html("<p>Sign in first</p>");
    if (request.path == "/text") return response.send(200, "not a container at all", "video/mp4");
    if (request.path == "/away") return response.redirect("https://evil.test/a");
    if (request.path == "/gated") gate.wait();
    if (request.path != "/stalls") return response.send(200, mp4_bytes(1'500'000, request.path[1]), "video/mp4");
    response.begin(200, "video/mp4");
    response.write(mp4_bytes(1'500'000));
    ++stalled;
    response.stall();
  }
};

std::vector<Path> files_under(const Path& folder) {
  std::vector<Path> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder));
  }
  return files;
}

class BackgroundVideos : public testing::Test {
 protected:
  static ToolContext new_run(const std::string& name) {
    ToolContext context(name, home() / name);
    context.media_generation = begin_background_media_generation(context.run_dir);
    return context;
  }

  // Reads one card for each address, with the ids 0, 1, 2 and so on.
  void read_cards(const ToolContext& context, const std::vector<std::string>& addresses) {
    Json cards = Json::array();
    for (const std::string& address : addresses) {
      const std::string video_url = address.starts_with('/') ? "https://v.tiktokcdn.com" + address : address;
      cards.push_back({{"id", std::to_string(cards.size())}, {"url", "u"}, {"video_url", video_url}});
    }
    persist_site_tool_result(context, "tiktok", "videoCards", cards);
    schedule_background_preview_videos(site.page(), site.page()->current_url(), context, "tiktok", "videoCards", cards);
  }

  size_t tabs() { return site.runtime().list_pages().size(); }

  // What the file on the disk says of each post's video: its status, else its source.
  static std::vector<std::string> states(const ToolContext& context) {
    std::vector<std::string> found;
    for (const Json& record : load_notes(context.run_dir)) {
      for (const Json& video : record["media"])
        found.push_back(string_at(video, "status").value_or(text_at(video, "src")));
    }
    return found;
  }

  MediaHost host;
  VideoSite site{"www.tiktok.com", "v.tiktokcdn.com", std::bind_front(&MediaHost::serve, &host)};
  std::optional<BackgroundMediaScope> scope{std::in_place, site.runtime()};
};

TEST_F(BackgroundVideos, ArriveOneAtATimeAfterTheToolHasReturned) {
  site.server().serve("evil.test",
                      [](const Request&, Response& response) { response.send(200, mp4_bytes(99), "video/mp4"); });
  const auto events = subscribe_background_media_events();
  const ToolContext run = new_run("run");
  read_cards(run, {"/gated", "/page", "/text", "/away", "https://other.test/a", "/b"});
  EXPECT_THAT(states(run), ElementsAre("loading", "loading", "loading", "loading", "", "loading"));
  ASSERT_TRUE(eventually([&] { return !site.server().requests("v.tiktokcdn.com").empty(); }));
  EXPECT_FALSE(eventually([&] { return site.server().requests("v.tiktokcdn.com").size() > 1; }, 300ms));

  host.gate.set();
  for (const char* note_id : {"tiktok:0", "tiktok:1", "tiktok:2", "tiktok:3", "tiktok:5"})
    EXPECT_EQ(events->receive()->note_id, note_id);
  EXPECT_THAT(states(run), ElementsAre("site_media/tiktok_0/video.mp4", "failed", "failed", "failed", "",
                                       "site_media/tiktok_5/video.mp4"));
  EXPECT_TRUE(read_file(run.run_dir / "site_media/tiktok_5/video.mp4") == mp4_bytes(1'500'000, 'b'));
  EXPECT_EQ(files_under(run.run_dir / "site_media").size(), 2);
  EXPECT_THAT(site.server().refused_hosts(), Not(testing::Contains("other.test")));
}

TEST_F(BackgroundVideos, OutlastTheRunsTabMovingOnAndGoWithTheirOwn) {
  site.server().serve("www.tiktok.com", [](const Request&, Response& response) {
    response.send_html("<title>Videos</title><script>setTimeout(() => fetch('/script-ran'), 50)</script>");
  });
  const auto script_runs = [&] {
    return std::ranges::count(site.server().requests("www.tiktok.com"), "/script-ran", &Request::path);
  };
  site.page()->navigate("https://www.tiktok.com/@ann/video/1");
  const size_t tabs_before = tabs();
  const ToolContext run = new_run("run");
  read_cards(run, {"/gated", "/b"});
  ASSERT_TRUE(eventually([&] { return !site.server().requests("v.tiktokcdn.com").empty(); }));
  site.page()->navigate("https://www.tiktok.com/@bob/video/2");
  host.gate.set();

  EXPECT_TRUE(eventually([&] {
    return states(run) == std::vector<std::string>{"site_media/tiktok_0/video.mp4", "site_media/tiktok_1/video.mp4"};
  }));
  EXPECT_TRUE(read_file(run.run_dir / "site_media/tiktok_0/video.mp4") == mp4_bytes(1'500'000, 'g'));
  // As the read's page asked for them, though both notes were fetched in the one tab.
  for (const Request& request : site.server().requests("v.tiktokcdn.com")) {
    EXPECT_EQ(request.header("origin"), "https://www.tiktok.com");
    EXPECT_EQ(request.header("referer"), "https://www.tiktok.com/");
  }
  // The tab loaded the read's page, but ran none of its scripts.
  EXPECT_EQ(std::ranges::count(site.server().requests("www.tiktok.com"), "/@ann/video/1", &Request::path), 2);
  EXPECT_EQ(script_runs(), 2);
  EXPECT_TRUE(eventually([&] { return tabs() == tabs_before; }));
}

TEST_F(BackgroundVideos, StoppingLeavesNoPartialFileAndNoMark) {
  const std::function<void(const Path&)> ways_to_stop[] = {
      cancel_background_media_for_run,
      [](const Path&) { cancel_all_background_media(); },
      [&](const Path&) { scope.reset(); },
  };
  const size_t tabs_before = tabs();
  for (int round = 1; const auto& stop : ways_to_stop) {
    const ToolContext run = new_run(fmt::format("run-{}", round));
    read_cards(run, {fmt::format("/stalls?round={}", round), "/waits"});
    ASSERT_TRUE(eventually([&] { return host.stalled == round && !files_under(run.run_dir / "site_media").empty(); }));
    stop(run.run_dir);
    wait_for_stopped_background_media();
    EXPECT_THAT(states(run), ElementsAre("", ""));
    EXPECT_THAT(files_under(run.run_dir / "site_media"), IsEmpty());
    EXPECT_TRUE(eventually([&] { return tabs() == tabs_before; }));

    read_cards(run, {"/too-late"});
    EXPECT_THAT(states(run), ElementsAre("", ""));
    ++round;
  }
}

TEST_F(BackgroundVideos, OneRunIsStoppedWithoutWaitingForAnothersDownload) {
  const ToolContext busy = new_run("busy");
  const ToolContext waiting = new_run("waiting");
  read_cards(busy, {"/gated"});
  read_cards(waiting, {"/a"});
  cancel_background_media_for_run(waiting.run_dir);
  wait_for_stopped_background_media();
  EXPECT_THAT(states(waiting), ElementsAre(""));

  // The note is reserved, so reading it again starts nothing.
  read_cards(busy, {"/again"});
  host.gate.set();
  EXPECT_TRUE(eventually([&] { return states(busy)[0] == "site_media/tiktok_0/video.mp4"; }));
  scope.reset();
  EXPECT_EQ(site.server().requests("v.tiktokcdn.com").size(), 1);
}

TEST_F(BackgroundVideos, OnlyThoseThatAnEarlierProcessLeftLoadingAreSettled) {
  const ToolContext busy = new_run("busy");
  read_cards(busy, {"/gated", "/b"});
  ASSERT_TRUE(eventually([&] { return !site.server().requests("v.tiktokcdn.com").empty(); }));
  // As a process killed in the middle of the first download leaves its run.
  const Path earlier = home() / "earlier";
  make_directories(earlier / "site_media/tiktok_0");
  fs::copy_file(busy.run_dir / "notes.json", earlier / "notes.json");
  write_file(earlier / "site_media/tiktok_0/video.mp4.part", "half a video");
  write_file(earlier / "site_media/tiktok_9/video.mp4", "a whole video");
  const std::string settled_notes = [&] {
    Json notes = load_notes(earlier);
    for (Json& record : notes) record["media"][0].update({{"status", "failed"}, {"error", INTERRUPTED_DOWNLOAD}});
    return to_json_text(notes);
  }();

  for (const Path& run_dir : {busy.run_dir, earlier}) settle_interrupted_downloads(run_dir);
  EXPECT_EQ(to_json_text(Json(load_notes(earlier))), settled_notes);
  EXPECT_THAT(files_under(earlier / "site_media"), ElementsAre("tiktok_9/video.mp4"));
  EXPECT_THAT(states(busy), ElementsAre("loading", "loading"));

  host.gate.set();
  EXPECT_TRUE(eventually([&] {
    return states(busy) == std::vector<std::string>{"site_media/tiktok_0/video.mp4", "site_media/tiktok_1/video.mp4"};
  }));
}

TEST(SaveSiteMedia, SavesEachInstagramVideoOrSaysWhyNot) {
  MediaHost host;
  VideoSite site("www.instagram.com", "v.cdninstagram.com", std::bind_front(&MediaHost::serve, &host));
  const ToolContext context("run", home() / "run");
  Json post = parse_json(
      R"({"shortcode": "C1", "media": [{"type": "image"}, {"type": "video", "url": "https://v.cdninstagram.com/a"},
    {"type": "video", "url": "https://v.cdninstagram.com/page"}, {"type": "video", "url": "https://v.cdninstagram.com/a?bytestart=0"}]})");
  save_site_media(*site.page(), context, "instagram", "postDetail", post);

  const Path saved = "artifacts/instagram/001_instagram_C1_video_2.mp4";
  EXPECT_THAT(files_under(context.run_dir), testing::Contains(saved));
  EXPECT_EQ(files_under(context.run_dir / "artifacts").size(), 1);
  EXPECT_TRUE(read_file(text_at(post["media"][1], "local_path")) == mp4_bytes(1'500'000, 'a'));
  EXPECT_THAT(text_at(post["media"][2], "download_error"),
              StartsWith("unexpected Instagram video content type: text/html"));
  EXPECT_EQ(post["media"][3]["download_error"], "playable Instagram video URL was not exposed by the page");
}

}  // namespace
}  // namespace vemra::test
