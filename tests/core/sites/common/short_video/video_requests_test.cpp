#include "sites/common/short_video/video_requests.h"

#include "sites/common/short_video/enrichment_verdict.h"
#include "sites/common/short_video/rounds.h"
#include "sites/common/short_video/video_address.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

Json videos_of(const Json::array_t& values) {
  return {{"videos", values}};
}

TEST(ShortVideoRequest, KeepsTheUsableLocatorsAndBoundsTheRest) {
  const VideoRequest request = read_video_request({{"videos", {" 123 ", "", 7, "   ", "123"}},
                                                   {"num_comments", 250},
                                                   {"wait_seconds", 0.5},
                                                   {"ocr", true},
                                                   {"download_media", "yes"}},
                                                  2048);
  EXPECT_EQ(request.locators, (std::vector<std::string>{"123", "123"}));
  EXPECT_EQ(request.num_comments, 100u);
  EXPECT_EQ(request.wait_seconds, 1);
  EXPECT_TRUE(request.ocr);
  EXPECT_FALSE(request.download_media);
  EXPECT_TRUE(request.wants_media());
  EXPECT_FALSE(request.wants_video());

  const struct {
    Json comments;
    size_t read;
  } counts[] = {{-5, 0}, {2.5, 8}, {"10", 8}, {Json(), 8}, {30, 30}};
  for (const auto& [comments, read] : counts) {
    Json input = videos_of({"1"});
    if (!comments.is_null()) input["num_comments"] = comments;
    EXPECT_EQ(read_video_request(input, 2048).num_comments, read) << comments;
  }
  EXPECT_EQ(read_video_request(videos_of({"1"}), std::nullopt).wait_seconds, 30);
  EXPECT_EQ(read_video_request({{"videos", {"1"}}, {"wait_seconds", 1000}}, std::nullopt).wait_seconds, 330);
}

TEST(ShortVideoRequest, RefusesBadListsBeforeAnythingIsRead) {
  const std::string long_locator(2049, '1');
  Json hundred = Json::array();
  for (int i = 0; i < 100; ++i) hundred.push_back(std::to_string(i));
  Json too_many = hundred;
  too_many.push_back("x");
  const struct {
    Json input;
    std::optional<size_t> max_chars;
    std::string_view error;
  } cases[] = {
      {{{"videos", "123"}}, 2048, "videos must be a non-empty array"},
      {Json::object(), 2048, "videos must be a non-empty array"},
      {videos_of({}), 2048, "videos must contain at least one id or URL"},
      {videos_of({" ", 3}), 2048, "videos must contain at least one id or URL"},
      {videos_of({"1", long_locator}), 2048, "videos entries must contain at most 2048 characters"},
      {videos_of({long_locator}), std::nullopt, "(no error)"},
      {{{"videos", too_many}}, 2048, "get_videos accepts at most 100 videos per call"},
      {{{"videos", hundred}}, 2048, "(no error)"},
  };
  for (const auto& [input, max_chars, error] : cases)
    EXPECT_EQ(error_of([&] { read_video_request(input, max_chars); }), error) << input;
}

TEST(ShortVideoLoop, GivesEachLocatorItsEntryAndCountsTheFailures) {
  const VideoRequest request = read_video_request(videos_of({"good", "broken", "good"}), 2048);
  const Json result = read_videos(request, {.read = [](const std::string& locator) -> Json {
                                    if (locator == "broken") throw Error("invalid TikTok video id or URL");
                                    return {{"ok", true}, {"entity", {{"video_id", locator}}}};
                                  }});
  EXPECT_EQ(result["count"], 3);
  EXPECT_EQ(result["failures"], 1);
  EXPECT_EQ(result["ok"], false);
  EXPECT_EQ(result["videos"][1], (Json{{"ok", false},
                                       {"reason", "video_read_failed"},
                                       {"error", "invalid TikTok video id or URL"},
                                       {"locator", "broken"}}));
  EXPECT_EQ(result["videos"][2]["locator"], "good");
}

TEST(ShortVideoLoop, MarksEveryReadVideoWhenItsMediaCouldNotBeSetUp) {
  const VideoRequest request = read_video_request(videos_of({"1", "2"}), 2048);
  const Json result = read_videos(request, {.read = [](const std::string& locator) -> Json {
                                              if (locator == "2") return {{"ok", false}, {"reason", "login_required"}};
                                              return {{"ok", true}, {"entity", Json::object()}};
                                            },
                                            .media_failure = "no room"});
  EXPECT_EQ(result["videos"][0]["reason"], "enrichment_initialization_failed");
  EXPECT_EQ(result["videos"][0]["enrichment"],
            (Json{{"ok", false}, {"reason", "enrichment_initialization_failed"}, {"error", "no room"}}));
  EXPECT_EQ(result["videos"][1]["reason"], "login_required");
  EXPECT_EQ(result["failures"], 2);
  // An entry without `ok` is no success either.
  EXPECT_EQ(read_videos(request, {.read = [](const std::string&) { return Json::object(); }})["failures"], 2);
}

TEST(ShortVideoRounds, StopsAtTheWantedCountOrAfterFourIdleRounds) {
  const auto run = [](std::vector<Json::array_t> pages, size_t wanted) {
    size_t shown = 0;
    size_t advances = 0;
    const Json::array_t kept = gather_in_rounds({.wanted = wanted,
                                                 .read = [&] { return pages[std::min(shown, pages.size() - 1)]; },
                                                 .key = card_key,
                                                 .advance = [&] { ++shown, ++advances; }});
    return std::pair(kept, advances);
  };
  const Json a = {{"video_id", "a"}}, b = {{"url", "https://x/b"}}, nothing = {{"title", "no key"}};
  // New cards in the first round only: one round that grew, four that did not.
  const auto [kept, advances] = run({{a, a, b, nothing}}, 5);
  EXPECT_EQ(kept, (Json::array_t{a, b}));
  EXPECT_EQ(advances, 5u);
  // More than wanted in one round: the first ones, and no scroll.
  const auto [first, none] = run({{a, b}}, 1);
  EXPECT_EQ(first, (Json::array_t{a}));
  EXPECT_EQ(none, 0u);
  // A page that shows nothing: four rounds.
  EXPECT_EQ(run({{}}, 3).second, 4u);
}

TEST(ShortVideoComments, KeysByIdElseByAuthorAndText) {
  EXPECT_EQ(comment_key({{"comment_id", "c1"}, {"text", "hi"}}), "c1");
  EXPECT_EQ(comment_key({{"author", "ann"}, {"text", "hi"}}), "ann\nhi");
  EXPECT_EQ(comment_key({{"comment_id", "c1"}, {"text", ""}}), "");
  EXPECT_EQ(comment_key({{"comment_id", "c1"}, {"text", " "}}), "c1");
}

const std::vector<std::string> HOSTS = {"tiktokv.com", "tiktok.com"};

TEST(ShortVideoAddress, TakesTheFirstAllowedAddressThatIsNoPlaylist) {
  const struct {
    std::string_view media;
    std::optional<std::string> chosen;
  } cases[] = {
      {R"({"resolved_url": "https://v.tiktokv.com/a.m3u8", "source_urls": [1, "http://v.tiktokv.com/b.mp4",
          "https://v.tiktokv.com/c.mp4"]})",
       "https://v.tiktokv.com/c.mp4"},
      {R"({"resolved_url": "blob:https://www.tiktok.com/1", "url": "https://evil.test/v.mp4",
          "backup_urls": ["https://v.tiktokv.com/d.mp4"]})",
       "https://v.tiktokv.com/d.mp4"},
      {R"({"candidates": [{"url": 5}, {"url": "https://v.tiktokv.com:8443/e.mp4"}, {"url": "https://v.tiktokv.com/f"}]})",
       "https://v.tiktokv.com/f"},
      {R"({"url": "https://v.tiktokv.com/g.mp4?list=.m3u8"})", "https://v.tiktokv.com/g.mp4?list=.m3u8"},
      {R"({"url": "https://v.tiktokv.com/H.M3U8?sig=1"})", std::nullopt},
      {R"({})", std::nullopt},
      {R"("https://v.tiktokv.com/a.mp4")", std::nullopt},
  };
  for (const auto& [media, chosen] : cases)
    EXPECT_EQ(downloadable_video_url(parse_json(media), HOSTS), chosen) << media;
}

TEST(ShortVideoAddress, DropsEveryLocalFileThatAPageNames) {
  EXPECT_EQ(without_local_files(parse_json(R"({"url": "u", "local_path": "/etc/passwd", "poster_local_path": "/p",
      "audio_local_path": "/a"})")),
            (Json{{"url", "u"}}));
  EXPECT_EQ(without_local_files("text"), "text");
}

TEST(ShortVideoEnrichment, NamesTheFirstFailureThatTheCallerAskedAbout) {
  const Json saved = {{"local_path", "/m/v.mp4"}, {"poster_local_path", "/m/post.jpg"}, {"transcript", "hello"}};
  const auto with = [&](Json changes) {
    Json media = saved;
    media.update(changes);
    return media;
  };
  const struct {
    Json media;
    MediaAsked asked;
    std::optional<std::string> reason;
    std::string error;
  } cases[] = {
      {saved, {true, true, true}, std::nullopt, ""},
      {with({{"download_error", "gone"}, {"poster_download_error", "no poster"}}),
       {.download_media = true},
       "media_download_failed",
       "gone"},
      {with({{"download_error", "gone"}}), {.transcribe_audio = true}, std::nullopt, ""},
      {with({{"poster_download_error", "no poster"}}), {.download_media = true}, "poster_download_failed", "no poster"},
      {with({{"poster_download_error", "no poster"}}), {.ocr = true}, "poster_download_failed", "no poster"},
      {with({{"poster_ocr_error", "no engine"}}), {.ocr = true}, "poster_ocr_failed", "no engine"},
      {with({{"poster_local_path", " "}}),
       {.ocr = true},
       "poster_ocr_failed",
       "downloaded poster was not available for OCR"},
      {with({{"transcript", "  "}}), {.transcribe_audio = true}, "transcription_failed", "transcript was empty"},
      {with({{"transcript", nullptr}, {"transcript_error", "video local_path is missing"}}),
       {.transcribe_audio = true},
       "transcription_failed",
       "video local_path is missing"},
  };
  for (const auto& [media, asked, reason, error] : cases) {
    const auto verdict = enrichment_verdict(media, asked);
    EXPECT_EQ(verdict ? std::optional(verdict->reason) : std::nullopt, reason) << media;
    if (verdict) {
      EXPECT_EQ(verdict->error, error) << media;
    }
  }

  Json entry = {{"ok", true}};
  record_enrichment(entry, EnrichmentFailure{"poster_ocr_failed", "no engine"});
  EXPECT_EQ(entry, (Json{{"ok", false},
                         {"reason", "poster_ocr_failed"},
                         {"enrichment", {{"ok", false}, {"reason", "poster_ocr_failed"}, {"error", "no engine"}}}}));
  Json read = {{"ok", true}};
  record_enrichment(read, std::nullopt);
  EXPECT_EQ(read, (Json{{"ok", true}, {"enrichment", {{"ok", true}}}}));
}

}  // namespace
}  // namespace vemra::test
