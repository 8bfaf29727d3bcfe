/*
 * Runs cloud transcription from the announcement of the upload, through storing the audio and
 * polling the task, to the transcript. The service and the storage host share one TLS server, and
 * each test replaces the answer of one stage to see how a failure there is reported. Waiting tests
 * speed up the clock or use an interruption helper, so that they need not last as long as the real
 * limits.
 */
#include "cloud/asr.h"

#include "cloud/credentials.h"
#include "support/cloud_speech.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/random.h"

namespace vemra::test {
namespace {

// The service and the speech double are built on the server and so must be declared after it. The
// account and the audio file are ready before each test body.
struct CloudAsr : testing::Test {
  CloudAsr() {
    cloud.sign_in();
    write_file(audio.path, "sound");
  }

  std::string failure(Duration limit = 1h) {
    return error_of([&] { transcribe_audio_file(audio, limit); });
  }

  static Handler status(int code) {
    return [code](const Request&, Response& response) { response.send(code); };
  }

  const AudioFile audio{home() / "Talk.MP3", 13s, "task-of-ours"};
  std::atomic<int> polls = 0;
  TlsServer server;
  CloudService cloud{server};
  CloudSpeech speech{server, cloud};
};

TEST_F(CloudAsr, UploadsWithoutTheTokenAndPollsUntilTheTranscriptIsThere) {
  Clock::set_speed(5);
  const std::string sound = random_bytes(300'000);
  write_file(audio.path, sound);
  speech.transcribe_as(" hello ");
  speech.take_polls(2);

  const CloudAsrResult result = transcribe_audio_file(audio, 1h);
  EXPECT_EQ(result.transcript, " hello ");
  // The provider's own latency is reported apart from the total, which also covers the waits
  // between polls.
  EXPECT_EQ(result.provider_latency, 250ms);
  EXPECT_GE(result.total, 2s);
  const auto [announcement, put] = speech.uploads().at(0);
  EXPECT_EQ(announcement, (Json{{"filename", "Talk.MP3"},
                                {"content_type", "audio/mpeg"},
                                {"size_bytes", sound.size()},
                                {"duration_s", 13},
                                {"client_task_id", "task-of-ours"}}));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing 300,000 random bytes.
  EXPECT_TRUE(put.body == sound);
  EXPECT_EQ(put.header("authorization"), "");
}

TEST_F(CloudAsr, SendsNothingForAFileTooLargeOrWithoutAnAccount) {
  // 128 << 20 is 134217728, so one more byte gives the smallest size that is refused.
  fs::resize_file(audio.path, (128 << 20) + 1);
  EXPECT_EQ(failure(), "audio upload is too large: 134217729 bytes exceeds the 128 MiB limit");
  // The file is still too large here, yet the missing account is what gets reported, so that check
  // comes first.
  clear_credentials();
  EXPECT_EQ(failure(), "sign in before requesting cloud transcription");
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(CloudAsr, OnlyARefusalOfTheFirstRequestIsARejection) {
  // A 403 while polling comes after the upload and stays a plain status error. A 402 on the upload
  // URL request becomes the special rejection type, while a 404 there does not.
  cloud.serve("/v1/asr/tasks/", status(403));
  EXPECT_EQ(failure(), "HTTP status 403 Forbidden");
  cloud.serve("/v1/asr/upload-url", status(404));
  EXPECT_EQ(failure(), "HTTP status 404 Not Found");
  cloud.serve("/v1/asr/upload-url", status(402));
  EXPECT_EQ(failure(), "cloud ASR access was rejected before upload (402 Payment Required)");
  EXPECT_THROW(transcribe_audio_file(audio, 1h), CloudAsrAccessRejected);
}

TEST_F(CloudAsr, AFailedUploadDoesNotShowItsAddress) {
  server.serve(CloudSpeech::STORAGE_HOST, [](const Request&, Response& response) { response.cut_off(); });
  const std::string error = failure();
  EXPECT_THAT(error, StartsWith("error sending request: "));
  EXPECT_THAT(error, Not(HasSubstr(CloudSpeech::SIGNATURE)));
}

TEST_F(CloudAsr, AFailedTaskIsExplained) {
  speech.fail_with("code 7: ASR_RESPONSE_HAVE_NO_WORDS.");
  EXPECT_THAT(failure(), StartsWith("no speech detected in the video's audio track"));
  // The leading space is trimmed, leaving 301 characters. The first 300 are kept and the marker
  // replaces the last.
  speech.fail_with(" " + std::string(301, 'x'));
  EXPECT_EQ(failure(), "video transcription failed: " + std::string(300, 'x') + "… (truncated)");
}

TEST_F(CloudAsr, OnlyThreeFailedPollsInARowEndTheWait) {
  Clock::set_speed(10);
  cloud.serve("/v1/asr/tasks/", [&](const Request& request, Response& response) {
    // Polls 1 and 2 fail, poll 3 succeeds and resets the count, and polls 4, 5 and 6 fail in a
    // row, which makes six. Requests other than GET are neither counted nor failed.
    const bool fails = request.method == "GET" && ++polls != 3;
    response.send_json({{"status", "running"}, {"provider_latency_ms", 0}}, fails ? 502 : 200);
  });
  EXPECT_EQ(failure(), "video transcription status polling failed: HTTP status 502 Bad Gateway");
  EXPECT_EQ(polls, 6);
}

TEST_F(CloudAsr, EveryWaitEndsOnTheLimitAndOnCancellation) {
  // The hang moves one stage earlier each time: first endless polling, then the upload to storage,
  // then the request for the upload URL.
  speech.take_polls(INT_MAX);
  expect_interruptible([&] { transcribe_audio_file(audio, 1h); });
  server.serve(CloudSpeech::STORAGE_HOST, [](const Request&, Response& response) { response.stall(); });
  expect_interruptible([&] { transcribe_audio_file(audio, 1h); });
  cloud.serve("/v1/asr/upload-url", [](const Request&, Response& response) { response.stall(); });
  EXPECT_EQ(failure(50ms), "cloud ASR timed out while requesting an upload URL");
}

}  // namespace
}  // namespace vemra::test
