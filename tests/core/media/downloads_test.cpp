/*
 * Checks how media is downloaded, named and saved, mostly against a test server whose handlers can
 * answer, stall or break off. The fixture supplies that server, the processor and the list of
 * saved files. Failures come back as a download_error in the returned record instead of an
 * exception, so the tests read both the record and the folder. The first tests need no server and
 * cover names, timing and the choice of a video address.
 */
#include "async/one_shot.h"
#include "async/task.h"
#include "media/files.h"
#include "media_test.h"
#include "util/digest.h"

namespace vemra::test {
namespace {

using Downloads = MediaTest;

// Pointers to both video methods let one test body run the same cases through each of them.
constexpr std::array VIDEO_DOWNLOADS = {&MediaProcessor::download_video, &MediaProcessor::download_video_file};

// Sends the headers and part of the body and then goes quiet, so a download is caught with a
// partial file on disk.
void stall_halfway(const Request&, Response& response) {
  response.begin(200, "video/mp4");
  response.write("the first half");
  response.stall();
}

TEST(MediaNames, NoTextFromAPageLeavesItsFolder) {
  // Labels keep letters from other scripts, but file names do not: "视频.mp4" loses its stem and
  // then its leading dot. When nothing usable is left, a fixed name is used.
  EXPECT_EQ(sanitize_label("../咖啡 shop-1/"), "咖啡_shop-1");
  EXPECT_EQ(sanitize_label(" ?! "), "media");
  EXPECT_EQ(sanitize_filename("../../a b.mp4"), "a_b.mp4");
  EXPECT_EQ(sanitize_filename("视频.mp4"), "mp4");
  EXPECT_EQ(sanitize_filename(".."), "asset.bin");
  // The query is cut off first, so ".e" does not count. A dot in a folder name, a leading dot or
  // an overlong ending gives the fallback.
  const std::pair<const char*, const char*> suffixes[] = {
      {"https://a.test/b.WEBP?c=d.e", ".webp"},
      {"https://a.test/b.c/d", ".jpg"},
      {"https://a.test/.hidden", ".jpg"},
      {"https://a.test/b.12345678", ".jpg"},
  };
  for (const auto& [url, suffix] : suffixes) EXPECT_EQ(url_suffix(url, ".jpg"), suffix) << url;
}

TEST(MediaNames, LongTitlesFitAndStayApart) {
  std::string title;
  while (title.size() < 300) title += "咖";
  const Path saved = save_bytes(home(), title, "x", ".jpeg");
  // Each character takes 3 bytes, so the title has 300 bytes and the cut at 198 falls after 66
  // whole characters. The digest covers the full title.
  EXPECT_EQ(saved.parent_path().filename(), title.substr(0, 198) + "_" + md5_hex(title).substr(0, 10));
  // Both titles share their first 198 bytes, so the digest alone keeps the two folders apart.
  EXPECT_NE(save_bytes(home(), title + "啡", "x", ".jpeg"), saved);
}

TEST(MediaTiming, ADeltaHoldsOnlyWhatRanInBetween) {
  TimingRecord record;
  record.record("earlier", 1s);
  record.record("download", 9s);
  const TimingSnapshot before = record.snapshot();
  record.record("download", 1500ms);
  record.record("download", 250400us);
  // The 9 s from before the snapshot are subtracted, and "earlier" is absent because nothing was
  // added to it. The sum 1.5 + 0.2504 = 1.7504 is rounded to 1.75, and its half to 0.875.
  EXPECT_EQ(timing_delta(before, record.snapshot()).dump(), R"({"download":{"avg_s":0.875,"count":2,"total_s":1.75}})");
}

TEST(VideoAddress, IsTheFirstThatCanBeDownloaded) {
  // Only http and https addresses qualify. Others, including values that are not strings, are
  // passed over and the search goes on to the next key; if nothing qualifies, the result is empty.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"resolved_url": "blob:https://a/1", "url": " https://b ", "source_urls": ["https://c"]})", "https://b"},
      {R"({"source_urls": [7, "/etc/passwd"], "backup_urls": ["https://c"]})", "https://c"},
      {R"({"candidates": [{"url": "ftp://a"}, {"url": "http://b"}]})", "http://b"},
      {R"({"url": "file:///etc/passwd"})", ""},
  };
  for (const auto& [video, url] : cases) EXPECT_EQ(downloadable_video_url(parse_json(video)), url) << video;
}

TEST_F(Downloads, AVideoIsNamedForItsContentOrFetchedOnlyOnce) {
  const MediaProcessor media = processor();
  // The old download_error must be gone from the result once a download succeeds.
  const Json video{{"url", serve("clip.MOV?sign=1", "frames")}, {"download_error", "earlier"}};
  for (const auto download : VIDEO_DOWNLOADS) {
    const Json result = (media.*download)(video, owner);
    EXPECT_EQ(read_file(text_at(result, "local_path")), "frames");
    EXPECT_TRUE(result.contains("download_ms") && !result.contains("download_error")) << result;
  }
  // This third call finds video.mov already saved and sends no request, so the server sees two
  // requests and the timing counts two downloads.
  EXPECT_TRUE(media.download_video_file(video, owner).contains("local_path"));

  // download_video puts a digest of the content in the name, which is known only after fetching;
  // download_video_file uses a fixed name and can therefore look for the file first.
  EXPECT_THAT(saved_files(), ElementsAre("note/note_" + md5_hex("frames").substr(0, 10) + ".mov", "note/video.mov"));
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(server.requests()[0].header("referer"), owner.referer);
  EXPECT_THAT(server.requests()[0].header("user-agent"), StartsWith("Mozilla/5.0"));
  EXPECT_EQ(media.timing().snapshot().at("download").count, 2);
}

TEST_F(Downloads, AFailedVideoIsRecordedAndLeavesNothing) {
  const auto cut_off = [](const Request&, Response& response) {
    response.begin(200, "video/mp4");
    response.write("the first half");
    response.cut_off();
  };
  // A 404 fails although it has a body, and a 200 fails when its body is empty.
  const std::pair<std::string, const char*> cases[] = {
      {"blob:https://site.test/1", "downloadable video URL not found (blob: URLs cannot be downloaded)"},
      {serve("a.mp4", "gone", 404), "404 Not Found"},
      {serve("a.mp4", ""), "download returned no bytes"},
      {serve("a.mp4", cut_off), "error sending request"},
  };
  for (const auto download : VIDEO_DOWNLOADS) {
    for (const auto& [url, error] : cases) {
      const Json result = (processor().*download)({{"url", url}}, owner);
      EXPECT_THAT(text_at(result, "download_error"), HasSubstr(error));
      EXPECT_FALSE(result.contains("local_path"));
    }
  }
  EXPECT_THAT(saved_files(), IsEmpty());
}

TEST_F(Downloads, AVideoThatIsCancelledOrTimesOutLeavesNothing) {
  const MediaProcessor media = processor();
  const Json video{{"url", serve("a.mp4", stall_halfway)}};
  for (const auto download : VIDEO_DOWNLOADS) {
    const Task running([&] { (media.*download)(video, owner); });
    // Waiting for a file makes sure the transfer is under way. Leaving the loop body then destroys
    // the Task while the server is still stalled, which is the cancellation tested here.
    ASSERT_TRUE(eventually([] { return !saved_files().empty(); }));
  }
  // At 3000 times normal speed the 600 s limit passes in about 0.2 s. The speed is raised after
  // the loop so that the downloads above end by cancellation, not by timeout.
  Clock::set_speed(3000);
  EXPECT_EQ(media.download_video_file(video, owner)["download_error"], "download timed out after 600s");
  EXPECT_THAT(saved_files(), IsEmpty());
}

TEST_F(Downloads, AnEmptyPosterDoesNotReplaceAGoodOne) {
  const auto download = [&](const std::string& url) {
    // The blank label gives way to the fallback, so the folder is A_title.
    return processor().download_video_poster({{"poster_url", url}}, {.label = " ", .fallback_label = "A title"});
  };
  const Path poster = home() / "site_media/A_title/post.jpg";
  EXPECT_EQ(download(serve("p", "good"))["poster_local_path"], poster.native());
  // A url of blanks is reported like an empty body, whereas the empty url below adds no field to
  // the record.
  for (const std::string& url : {serve("p", ""), std::string("  ")}) {
    EXPECT_EQ(download(url)["poster_download_error"], "download returned no bytes");
  }
  EXPECT_EQ(download("").size(), 1);
  EXPECT_EQ(read_file(poster), "good");
}

TEST_F(Downloads, EveryPictureKeepsItsPlaceWithAFileOrAReason) {
  Json::array_t images;
  for (const std::string& url : {serve("a", "x"), serve("b.png", "x"), serve("c", ""), serve("d", "", 403)}) {
    images.push_back({{"url", url}});
  }
  // A record without a url gets an error and a time, but an element that is no record comes back
  // untouched, so positions still match the input.
  images.push_back(Json::object());
  images.push_back("not a record");

  images = processor().download_images(images, "note", "");
  ASSERT_EQ(images.size(), 6);
  EXPECT_THAT(text_at(images[0], "local_path"), EndsWith(".jpg"));
  EXPECT_THAT(text_at(images[1], "local_path"), EndsWith(".png"));
  EXPECT_EQ(images[2]["download_error"], "download returned no bytes");
  EXPECT_EQ(images[3]["download_error"], "HTTP status 403 Forbidden");
  EXPECT_EQ(images[4]["download_error"], "image URL is empty");
  EXPECT_TRUE(images[4].contains("download_ms"));
  EXPECT_EQ(images[5], "not a record");
}

TEST_F(Downloads, TheNinthPictureStartsOnlyOnceTheFirstHasEnded) {
  OneShot<> first_may_end;
  // If an assertion returns early, this releases the handler, which would otherwise wait for good.
  // After a normal run it calls set() a second time, so OneShot has to allow that.
  const ScopeExit open_at_last([&] { first_may_end.set(); });
  Json::array_t images = {{{"url", serve("1", [&](const Request&, Response& response) {
                              first_may_end.wait();
                              response.send(200, "first");
                            })}}};
  for (int index = 2; index <= 10; ++index) images.push_back({{"url", serve(fmt::format("{}", index), "x")}});

  Task downloading([&] { return processor().download_images(images, "note", ""); });
  // Waits for at least eight requests; the exact count is checked after a pause, so that a ninth
  // sent too early has time to show up.
  ASSERT_TRUE(eventually([&] { return server.requests().size() >= 8; }));
  // Pictures 2 to 8 have long ended; they keep their places until the first has.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(server.requests().size(), 8);
  first_may_end.set();

  const Json::array_t downloaded = downloading.get();
  ASSERT_EQ(downloaded.size(), 10);
  for (size_t index = 0; index < 10; ++index) {
    // The first picture ended last, yet the results stand in the order of the input.
    EXPECT_EQ(downloaded[index]["url"], images[index]["url"]);
    EXPECT_TRUE(downloaded[index].contains("local_path")) << downloaded[index];
  }
  EXPECT_EQ(read_file(text_at(downloaded[0], "local_path")), "first");
}

}  // namespace
}  // namespace vemra::test
