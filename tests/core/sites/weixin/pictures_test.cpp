/*
 * Covers the background download of an article's pictures and avatar into the run's folder. A
 * record is archived first and scheduled second; the downloads then write their outcome into the
 * archived note, where the tests poll for it. Files are named by the SHA-256 of the source URL,
 * which lets a test work out each path. The later tests fork a process, kill it during a download
 * and check what is left on disk before and after settle_interrupted_downloads.
 */
#include "formats/image.h"
#include "sites/common/archive/article_pictures.h"
#include "sites/common/archive/interrupted_downloads.h"
#include "support/forked_process.h"
#include "tool_fixture.h"
#include "util/digest.h"
#include "util/files.h"

namespace vemra::test {
namespace {

constexpr std::string_view NOTE = "weixin:pictures";

class WeixinPictures : public WeixinSearch {
 protected:
  // Builds one media item per URL, in order, so that an index into `urls` is also the index into
  // the archived media. An empty URL makes an item without source_url. The note is recorded before
  // scheduling because the downloads report into the archived note.
  Json archive(const std::vector<std::string>& urls, std::optional<std::string> avatar = std::nullopt) {
    Json record = {{"note_id", NOTE}, {"site", "weixin"}, {"media", Json::array()}, {"author", {{"name", "馆"}}}};
    for (const std::string& url : urls) {
      Json item = {{"kind", "image"}, {"download_state", "loading"}};
      if (!url.empty()) item["source_url"] = url;
      record["media"].push_back(item);
    }
    if (avatar) record["author"]["avatar_source"] = *avatar;
    calls_.context_.notes().record_note(std::string(NOTE), record);
    schedule_article_pictures(calls_.context_, record);
    return record;
  }

  // Reads the note afresh, since the record returned by archive() does not show what the downloads
  // wrote later.
  Json archived() { return calls_.context_.notes().recorded_note(std::string(NOTE)); }

  // True once no media item is loading, whether it is ready, failed or cancelled. The avatar is
  // not looked at, and a record without media counts as settled at once.
  bool settled() {
    const Json record = archived();
    return std::ranges::none_of(record["media"], [](const Json& item) { return item["download_state"] == "loading"; });
  }

  Path media_dir() const { return calls_.context_.run_dir / "site_media" / "weixin"; }
};

TEST_F(WeixinPictures, FetchesEachPictureOnceIntoTheRunAndMarksItsItem) {
  const std::string first = "https://mmbiz.qpic.cn/mmbiz_png/one/640";
  const std::string avatar = "https://wx.qlogo.cn/mmhead/me/0";
  // Four items: one URL twice, a second URL, and one item without any source.
  archive({first, "https://mmbiz.qpic.cn/mmbiz_png/two/640?wx_fmt=png", first, ""}, avatar);
  ASSERT_TRUE(eventually([&] { return settled(); }));

  const Json record = archived();
  const Path file = media_dir() / (sha256_hex(first) + ".img");
  EXPECT_EQ(record["media"][0],
            Json({{"kind", "image"}, {"source_url", first}, {"download_state", "ready"}, {"src", file.native()}}));
  // The repeated URL points at the same file, because the file name depends on the URL alone.
  EXPECT_EQ(record["media"][2]["src"], file.native());
  EXPECT_EQ(record["media"][1]["download_state"], "ready");
  EXPECT_EQ(record["media"][3]["download_state"], "failed");
  EXPECT_EQ(record["author"]["avatar"], (media_dir() / (sha256_hex(avatar) + ".img")).native());
  EXPECT_EQ(record["author"]["download_state"], "ready");
  EXPECT_NE(image_format(read_file(file)), ImageFormat::Unknown);

  const auto requests = site_.picture_requests();
  // Two distinct pictures and the avatar make three requests; the repeat and the item without a
  // source add none.
  ASSERT_EQ(requests.size(), 3);
  for (const Request& request : requests) EXPECT_EQ(request.header("referer"), "https://mp.weixin.qq.com/");
}

TEST_F(WeixinPictures, FailsEachPictureThatIsNotOneOfTheCdnsImages) {
  const std::string base = "https://mmbiz.qpic.cn/mmbiz_png/";
  // These four URLs reach the server and fail there, each in its own way. The other three rows of
  // the table are refused by their address.
  site_.set({.picture_faults = {{base + "missing", PictureFault::Missing},
                                {base + "large", PictureFault::TooLarge},
                                {base + "html", PictureFault::Html},
                                {base + "away", PictureFault::OffCdnRedirect}}});
  const struct {
    std::string url;
    std::string_view error;
  } cases[] = {
      {base + "missing", "404"},
      {base + "large", "image exceeds size limit"},
      {base + "html", "format could not be determined"},
      {base + "away", "image redirect outside WeChat CDN"},
      {"http://mmbiz.qpic.cn/mmbiz_png/plain", "image outside WeChat CDN"},
      {"https://images.example.com/x.png", "image outside WeChat CDN"},
      {"https://notqpic.cn/x.png", "image outside WeChat CDN"},
  };
  std::vector<std::string> urls;
  for (const auto& [url, error] : cases) urls.push_back(url);
  archive(urls);
  ASSERT_TRUE(eventually([&] { return settled(); }));
  const Json record = archived();
  // Rows and media items share their order, so one index serves both.
  for (size_t index = 0; index < std::size(cases); ++index) {
    EXPECT_EQ(record["media"][index]["download_state"], "failed") << cases[index].url;
    EXPECT_THAT(text_at(record["media"][index], "download_error"), HasSubstr(cases[index].error)) << cases[index].url;
  }
  // Only the four faulty URLs were requested: plain http, a foreign host and "notqpic.cn", which
  // merely ends in the CDN's name, are turned away before any request.
  EXPECT_EQ(site_.picture_requests().size(), 4);
  // The folder may be missing or empty; what must not remain is a file from a failed download.
  EXPECT_FALSE(fs::exists(media_dir()) && !fs::is_empty(media_dir()));
}

TEST_F(WeixinPictures, ACancelLeavesTheRestCancelledAndNoPartialFile) {
  const std::string stalled = "https://mmbiz.qpic.cn/mmbiz_png/stalled";
  site_.set({.picture_faults = {{stalled, PictureFault::Stalls}}});
  archive({stalled, "https://mmbiz.qpic.cn/mmbiz_png/after"});
  // Waits until the first picture is being fetched, so that the cancel meets a running download
  // with another one still queued behind it.
  ASSERT_TRUE(eventually([&] { return site_.picture_requests().size() == 1; }));
  // The stop must be complete before the server lets the stalled picture go, or it could still
  // finish. Waiting also makes the states read below final.
  cancel_background_media_for_run(calls_.context_.run_dir);
  wait_for_stopped_background_media();
  site_.release_pictures();

  const Json record = archived();
  EXPECT_EQ(record["media"][0]["download_state"], "cancelled");
  EXPECT_EQ(record["media"][1]["download_state"], "cancelled");
  EXPECT_TRUE(!fs::exists(media_dir()) || fs::is_empty(media_dir()));
  // The queued picture was dropped without a request of its own.
  EXPECT_EQ(site_.picture_requests().size(), 1);

  // Archived after its run's work was stopped, an article's pictures are not left loading.
  archive({"https://mmbiz.qpic.cn/mmbiz_png/late"});
  // Read without polling: the cancelled state has to be in the archive by the time archive()
  // returns.
  EXPECT_EQ(archived()["media"][0]["download_state"], "cancelled");
  EXPECT_EQ(site_.picture_requests().size(), 1);
}

}  // namespace
}  // namespace vemra::test

namespace vemra::test {
namespace {

// What a program does in the process that the test kills: archives the record and fetches its pictures, of which the
// one at `stalled` stops halfway.
[[noreturn]] void fetch_pictures_until_killed(const Path& run_dir, const Json& record, const std::string& stalled) {
  // The forked process needs its own server and site, since it fetches on its own and dies with
  // them.
  TlsServer server;
  WeixinSite site(server);
  site.set({.picture_faults = {{stalled, PictureFault::Stalls}}});
  ToolContext context("run", run_dir);
  // The context gets its generation before the pictures are scheduled, so the work belongs to a
  // generation begun in this process.
  context.media_generation = begin_background_media_generation(context.run_dir);
  context.notes().record_note(text_at(record, "note_id"), record);
  schedule_article_pictures(context, record);
  // Keeps the process alive while the downloads run in the background; it is expected to be killed
  // long before the hour is over. The abort keeps the promise not to return.
  std::this_thread::sleep_for(1h);
  std::abort();
}

// Killed in the middle of a batch, the program leaves an archive that parses and only whole pictures.
TEST(WeixinPicturesKilled, LeaveOnlyWholePictures) {
  const Path run_dir = home() / "run";
  const std::string stalled = "https://mmbiz.qpic.cn/mmbiz_png/stalled";
  Json record = {{"note_id", "weixin:killed"}, {"site", "weixin"}, {"media", Json::array()}};
  for (const std::string& url : {std::string("https://mmbiz.qpic.cn/mmbiz_png/first"), stalled})
    record["media"].push_back({{"kind", "image"}, {"source_url", url}, {"download_state", "loading"}});
  // The child fetches the pictures while the test watches the folder that both share.
  ForkedProcess program([&] { fetch_pictures_until_killed(run_dir, record, stalled); });
  const Path folder = run_dir / "site_media" / "weixin";
  // The finished first file shows that the batch has moved on to the stalled picture.
  ASSERT_TRUE(
      eventually([&] { return fs::exists(folder / (sha256_hex("https://mmbiz.qpic.cn/mmbiz_png/first") + ".img")); }));
  // By now the stalled picture's body has begun to arrive.
  std::this_thread::sleep_for(300ms);
  program.kill();

  // Loading the notes here proves that the kill left a file that parses.
  const Json::array_t notes = load_notes(run_dir);
  ASSERT_EQ(notes.size(), 1);
  for (const auto& entry : fs::directory_iterator(folder)) {
    // Files with another extension may be leftovers of a broken download at this stage; they are
    // dealt with by the settling below.
    if (entry.path().extension() != ".img") continue;
    EXPECT_TRUE(decode_image(read_file(entry.path()))) << entry.path();
  }
  // A final name must not exist for a picture whose body never arrived in full.
  EXPECT_FALSE(fs::exists(folder / (sha256_hex(stalled) + ".img")));

  // The next start tells the picture that nothing fetches any more from the one that arrived.
  settle_interrupted_downloads(run_dir);
  const Json::array_t settled = load_notes(run_dir);
  EXPECT_EQ(settled[0]["media"][0]["download_state"], "ready");
  EXPECT_EQ(settled[0]["media"][1]["download_state"], "failed");
  EXPECT_EQ(settled[0]["media"][1]["download_error"], INTERRUPTED_DOWNLOAD);
  std::vector<Path> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
  // Exactly one file is left, so settling also removed whatever the broken download had left
  // beside it.
  EXPECT_THAT(left, ElementsAre(sha256_hex("https://mmbiz.qpic.cn/mmbiz_png/first") + ".img"));
}

// An avatar's download marks no item as on its way, so an article without pictures has nothing that reads as loading.
TEST(WeixinPicturesKilled, LeaveNoPartialAvatarOnceSettled) {
  const Path run_dir = home() / "run";
  const std::string avatar = "https://wx.qlogo.cn/mmhead/stalled/0";
  const Json record = {{"note_id", "weixin:killed"},
                       {"site", "weixin"},
                       {"media", Json::array()},
                       {"author", {{"avatar_source", avatar}}}};
  ForkedProcess program([&] { fetch_pictures_until_killed(run_dir, record, avatar); });
  const Path folder = run_dir / "site_media" / "weixin";
  // With no media in the record, only the avatar's download can put a file here, so a non-empty
  // folder means it has begun.
  ASSERT_TRUE(eventually([&] { return fs::exists(folder) && !fs::is_empty(folder); }));
  program.kill();
  // Taken after the kill, when the process can no longer write, to compare byte for byte once
  // settling is done.
  const std::string notes = read_file(run_dir / "notes.json");

  settle_interrupted_downloads(run_dir);
  EXPECT_TRUE(fs::is_empty(folder));
  // No item was loading, so settling cleans the folder but has nothing to change in the notes.
  EXPECT_EQ(read_file(run_dir / "notes.json"), notes);
}

}  // namespace
}  // namespace vemra::test
