/*
 * Checks which media addresses of a work may be downloaded and what enrichment does to an entry.
 * Enrichment changes the entry in place: it drops file paths that came with the page's data and
 * records each failure beside the media it concerns.
 */
#include "sites/dy/tools/media.h"

#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

using namespace dy;

// The blob address, the playlist, the plain http address and the foreign host are passed over in
// turn. The playlist is known by its path in any case, so M3U8 counts, whereas `.m3u8` in the
// query of the last address doesn't.
TEST(DouyinMedia, TakesTheFirstVideoAddressOnTheSitesHostsThatIsNoPlaylist) {
  const Json video = {
      {"resolved_url", "blob:https://www.douyin.com/1"},
      {"url", "https://v26-web.douyinvod.com/a/index.M3U8"},
      {"source_urls",
       {"http://v26-web.douyinvod.com/a.mp4", "https://v16.tiktokcdn.com/a.mp4", "https://v3.zjcdn.com/a.mp4?x=.m3u8"}},
  };
  EXPECT_EQ(downloadable_douyin_video_url(video), "https://v3.zjcdn.com/a.mp4?x=.m3u8");
  EXPECT_EQ(downloadable_douyin_video_url({{"candidates", {{{"url", "https://www.douyin.com:444/a.mp4"}}}}}),
            std::nullopt);
}

TEST(DouyinMedia, NeverReadsAFileThatThePageNamed) {
  const Path secret = home() / "secret.m4a";
  // The file really exists, so using one of the named paths would succeed and show up below.
  write_file(secret, "private");
  Json entry = {{"ok", true},
                {"entity",
                 {{"video_id", "7"},
                  {"video",
                   {{"local_path", secret.native()},
                    {"audio_local_path", secret.native()},
                    {"poster_local_path", secret.native()}}}}}};
  const MediaProcessor media(home() / "media", {.transcribe_enabled = true});
  enrich_video_result(media, entry, {.transcribe = true});

  const Json& video = entry["entity"]["video"];
  EXPECT_FALSE(video.contains("local_path"));
  EXPECT_FALSE(video.contains("audio_local_path"));
  EXPECT_FALSE(video.contains("poster_local_path"));
  // Transcription reports the missing URL and doesn't fall back on the local path.
  EXPECT_EQ(video["transcript_error"], "downloadable Douyin audio URL was not available");
  EXPECT_EQ(video["poster_download_error"], "downloadable Douyin poster URL not found on an allowed host");
  // The entry's reason names the failed transcription; the poster's failure is noted only in the
  // video.
  EXPECT_EQ(entry["reason"], "transcription_failed");
  EXPECT_EQ(entry["enrichment"]["error"], "downloadable Douyin audio URL was not available");
}

// Both media options are on, yet without an `entity` nothing is added, and the earlier reason and
// error survive.
TEST(DouyinMedia, LeavesAnEntryWithoutAWorkAlone) {
  Json entry = {{"ok", false}, {"reason", "video_read_failed"}, {"error", "invalid Douyin video id or URL"}};
  const Json before = entry;
  enrich_video_result(MediaProcessor(home() / "media"), entry, {.video = true, .download_media = true});
  EXPECT_EQ(entry, before);
}

}  // namespace
}  // namespace vemra::test
