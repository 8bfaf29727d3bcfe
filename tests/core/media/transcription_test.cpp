#include "async/parallel.h"
#include "cloud/credentials.h"
#include "media_test.h"
#include "support/cloud_speech.h"
#include "support/local_speech.h"
#include "support/media_samples.h"
#include "util/digest.h"

namespace vemra::test {
namespace {

struct Transcription : MediaTest {
  Transcription() { cloud.sign_in(); }

  Json enrich(const std::string& url) { return media.enrich_video({{"url", url}}, owner, false); }

  CloudService cloud{server};
  CloudSpeech speech{server, cloud};
  LocalSpeech local{server};
  const MediaProcessor media = processor({.transcribe_enabled = true, .client_task_id = "run-1"});
};

TEST_F(Transcription, AVideosSoundIsUploadedFrameForFrame) {
  speech.transcribe_as(" Good coffee. ");
  EXPECT_EQ(enrich(serve("clip", sample_video()))["transcript"], "Good coffee.");

  const auto [announcement, put] = speech.uploads().at(0);
  EXPECT_TRUE(put.body == ffmpeg("-i sample.mp4 -vn -c:a copy -f adts", "expected.aac"));
  EXPECT_EQ(announcement["duration_s"], 3);
  EXPECT_EQ(announcement["client_task_id"], "run-1");
  EXPECT_EQ(media.timing().snapshot().at("cloud_asr_provider").total, 250ms);
}

TEST_F(Transcription, NothingIsUploadedForAPathFromAPageOrAVideoWithoutSound) {
  sample_video();
  const std::string private_file = home() / "sample.mp4";
  const std::pair<std::string, const char*> cases[] = {
      {private_file, "downloadable video URL not found"},
      {"file://" + private_file, "downloadable video URL not found"},
      {serve("a.mp4", ffmpeg("-i sample.mp4 -an -c copy", "mute.mp4")), "no AAC audio track"},
      {serve("a.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\n" + private_file + "\n#EXT-X-ENDLIST\n"),
       "unsupported media container"},
  };
  for (const auto& [url, error] : cases) EXPECT_THAT(text_at(enrich(url), "transcript_error"), StartsWith(error));
  EXPECT_EQ(error_of([&] { processor().transcribe_audio(private_file); }),
            "video transcription is disabled for this media request");
  EXPECT_THAT(cloud.requests(), IsEmpty());
}

TEST_F(Transcription, PostsThatAreTranscribedAtOnceGetTheirOwnWords) {
  speech.transcribe_with(md5_hex);
  std::vector<std::string> urls, expected;
  for (const int pitch : {300, 500, 700}) {
    urls.push_back(serve("a.mp4", ffmpeg(fmt::format("-f lavfi -i sine={}:d=1", pitch), "tone.mp4")));
    expected.push_back(md5_hex(ffmpeg("-i tone.mp4 -c:a copy -f adts", "tone.aac")));
  }
  EXPECT_EQ(parallel_map(urls, urls.size(), [&](auto& url) { return media.transcribe_audio_url(url, ""); }), expected);
  EXPECT_THAT(saved_files(), testing::Contains(EndsWith(".aac")).Times(3));
}

TEST_F(Transcription, ASavedVideoGoesToTheLocalModelOnlyWhenSignedOut) {
  Json video = media.download_video_file({{"url", serve("a.mp4", sample_video())}}, owner);
  cloud.serve("/v1/asr/", [](const Request&, Response& response) { response.send(403); });
  media.transcribe_downloaded_video(video);
  EXPECT_EQ(video["transcript_error"], "cloud ASR access was rejected before upload (403 Forbidden)");
  EXPECT_THAT(saved_files(), ElementsAre("note/audio.aac", "note/video.mp4"));
  EXPECT_THAT(local.helpers(), IsEmpty());

  clear_credentials();
  media.transcribe_downloaded_video(video);
  media.transcribe_downloaded_video(video);
  EXPECT_EQ(video["transcript"], LocalSpeech::TRANSCRIPT);
  EXPECT_FALSE(video.contains("transcript_error"));
  EXPECT_THAT(local.requests(),
              ElementsAre(Json{{"protocol", 1}, {"id", 1}, {"path", video["local_path"]}, {"max_seconds", 1200}}));
}

}  // namespace
}  // namespace vemra::test
