/*
 * Dictates into the composer with a cloud service and a local model that both run in the test, and
 * checks which of them transcribes and what the user is shown. The fixture signs in, reloads the
 * page and records the route events before a test starts. A refusal by the cloud moves the work to
 * the local model, while another failure is only reported. Handlers that wait on the gate hold a
 * state still until the test has seen it.
 */
#include "async/one_shot.h"
#include "async/sleep.h"
#include "platform/run_process.h"
#include "support/cloud_speech.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/local_speech.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

struct Dictation : testing::Test {
  Dictation() {
    cloud.sign_in();
    // The page was opened before the sign-in, so it is loaded again to take it up. Collecting
    // comes last, since a reload would start a new document.
    page.reload();
    page.skip_browser_setup();
    page.collect("voice_input:route");
  }

  void dictate() {
    page.click("#composer-voice:enabled");
    page.wait_for("#composer-voice.is-recording");
    // Nothing can be sent while the recording runs.
    EXPECT_EQ(page.count("#composer-send:enabled"), 0);
    page.await_text(".composer__hint[role=status]", "recording… press the stop button");
    sleep_for(2s);
    page.click("#composer-voice");
  }

  void answer_with(int status) {
    cloud.serve("/v1/asr/", [status](const Request&, Response& response) { response.send(status); });
  }

  void await_draft(std::string_view text) {
    // Dumping the text as JSON quotes and escapes it, so line breaks and quotes stay part of one
    // JavaScript string.
    page.wait_until(fmt::format("document.querySelector('#composer-input').value === {}", Json(text).dump()));
  }

  // Declared before the server, whose handlers wait on it, so it outlives them.
  OneShot<> gate;
  TlsServer server;
  CloudService cloud{server};
  CloudSpeech speech{server, cloud};
  LocalSpeech local{server};
  FrontEnd page;
};

// Asks SoX for one fact about the recording: `-r` gives the sample rate, `-c` the channels and
// `-D` the seconds. Each call overwrites the same file.
std::string sox_reads(const char* fact, const std::string& wav) {
  write_file(home() / "sent.wav", wav);
  return std::string(trim(run_process({"sox", {"--info", fact, home() / "sent.wav"}}).output));
}

TEST_F(Dictation, TheCloudsTranscriptIsAppendedToTheDraft) {
  speech.transcribe_as(" in Lisbon ");
  page.type("#composer-input", "find cafes  ");
  dictate();
  await_draft("find cafes\nin Lisbon");
  // The spaces at the seam are trimmed and a line break is put there: 10 characters, 1 and 9 make
  // 20, so the caret stands at the end.
  EXPECT_EQ(page.evaluate("document.activeElement.selectionStart"), 20);

  const auto [announcement, put] = speech.uploads().at(0);
  EXPECT_EQ(sox_reads("-r", put.body), "16000");
  EXPECT_EQ(sox_reads("-c", put.body), "1");
  // The length is announced in whole seconds, rounded up: 2.1 seconds become 3.
  EXPECT_EQ(announcement["duration_s"], std::ceil(std::stod(sox_reads("-D", put.body))));
  EXPECT_EQ(put.header("authorization"), "");
  EXPECT_THAT(text_at(announcement, "filename"), StartsWith("vemra-voice-"));
  // The temporary recording must not be left behind.
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / text_at(announcement, "filename")));
}

TEST_F(Dictation, ARefusalTurnsToTheLocalModelWhoseHelperEndsWithTheProgram) {
  answer_with(403);
  // The download stops at the gate, so its progress can be read before it finishes.
  server.serve(LocalSpeech::DECODER_HOST, [&](const Request&, Response& response) {
    gate.wait();
    response.send(200, LocalSpeech::content());
  });
  dictate();
  page.wait_for(R"(.composer__voice-wrap[title$="The local model is downloading (25%)."])");
  gate.set();
  await_draft(LocalSpeech::TRANSCRIPT);
  EXPECT_THAT(page.events("voice_input:route"), ElementsAre("cloud", "local"));

  // A kill gives the program no chance to stop its helper, which must notice and end by itself.
  page.kill();
  EXPECT_TRUE(eventually([&] { return !is_process_alive(local.helpers().at(0)); }));
}

TEST_F(Dictation, AnyOtherFailureIsShownUnderWhatToDo) {
  cloud.serve("/v1/asr/", [&](const Request&, Response& response) {
    gate.wait();
    response.send(500);
  });
  dictate();
  page.await_text(".composer__hint[role=status]", "transcribing in the cloud…");
  gate.set();
  page.await_text(".composer__error", "the recording could not be transcribed. try again in a moment. the reason:\n");
  EXPECT_THAT(page.text_of(".composer__error"), EndsWith("500 Internal Server Error"));
  EXPECT_EQ(page.count(".composer__hint[role=status]"), 0);
  // Only a refusal starts the local model, so a server error must leave it alone.
  EXPECT_THAT(local.helpers(), IsEmpty());
}

TEST_F(Dictation, ARequestThatFailsAfterItWasCancelledLeavesANewerRecordingAlone) {
  // On the prototype: a property of `navigator.mediaDevices` itself is lost whenever the engine collects that object's
  // wrapper, which nothing else holds, and makes a new one.
  page.run(R"(const { getUserMedia } = MediaDevices.prototype;
  MediaDevices.prototype.getUserMedia = () => {
    MediaDevices.prototype.getUserMedia = getUserMedia;
    return new Promise((_, reject) => (window.refuse = reject));
  };)");
  page.click("#composer-voice:enabled");
  page.click("#sidebar-new");
  page.click("#composer-voice:enabled");
  page.wait_for("#composer-voice.is-recording");
  // `new Promise(setTimeout)` lets one timer pass, by which time the handlers of the rejection
  // have run.
  page.run("refuse(new DOMException('', 'NotAllowedError')); await new Promise(setTimeout);");
  EXPECT_EQ(page.count("#composer-voice.is-recording"), 1);
  EXPECT_EQ(page.count(".composer__error"), 0);
}

}  // namespace
}  // namespace vemra::test
