#include "support/application/test_application.h"
#include "support/cloud_service.h"
#include "support/expectations.h"
#include "support/local_speech.h"
#include "support/media_samples.h"
#include "support/temporary_home.h"
#include "util/encoding.h"

namespace vemra::test {
namespace {

struct VoiceCommands : testing::Test {
  Json transcribe(const std::string& base64) { return app.invoke("voice_input_transcribe", {{"audioBase64", base64}}); }

  TlsServer server;
  CloudService cloud{server};
  LocalSpeech local{server};
  TestApplication app;
};

TEST_F(VoiceCommands, ABadRecordingIsRefusedBeforeItTakesARoute) {
  const std::pair<std::string, const char*> cases[] = {
      {std::string(5'592'423, '?'), "recorded audio is too large"},
      {"QQ", "recorded audio is not valid base64"},
      {"QQ-_", "recorded audio is not valid base64"},
      {"QQ==", "recorded audio has an invalid size"},
  };
  for (const auto& [base64, error] : cases) EXPECT_EQ(error_of([&] { transcribe(base64); }), error);
  EXPECT_THAT(app.events("voice_input:route"), IsEmpty());
}

TEST_F(VoiceCommands, SignedOutARecordingStaysOnThisComputerInAPrivateFile) {
  local.on_request(R"sh(answer "\"ok\":true,\"transcript\":\" $(stat -c %a "$TMPDIR"/vemra-voice-*.wav) \"")sh");
  EXPECT_EQ(transcribe(base64_encode(ffmpeg("-f lavfi -i sine=r=16000:d=1", "tone.wav"))), (Json{{"text", "600"}}));
  EXPECT_THAT(app.events("voice_input:route"), ElementsAre("local"));
  EXPECT_EQ(local.requests().at(0)["max_seconds"], 120);
  EXPECT_FALSE(fs::exists(text_at(local.requests().at(0), "path")));
  EXPECT_THAT(cloud.requests(), IsEmpty());
}

TEST_F(VoiceCommands, OnlyAMissingHelperOnTheLocalRouteMakesItUnready) {
  const auto status = [&] {
    const Json answer = app.invoke("voice_input_status");
    return Json{answer["ready"], answer["route"], answer["state"], answer["local_state"], answer["total_bytes"]}.dump();
  };
  EXPECT_EQ(status(), R"([true,"local","login_required","model_missing",4000])");
  fs::remove(std::getenv("VEMRA_ASR_HELPER"));
  EXPECT_EQ(status(), R"([false,"local","login_required","helper_missing",4000])");
  cloud.sign_in();
  EXPECT_EQ(status(), R"([true,"cloud","cloud_ready","not_checked",0])");
}

}  // namespace
}  // namespace vemra::test
